// The zoom read-out; layout measures it for every zoom level, drawing shows it.
#include "ui/zoom_label.h"

#include "foundation/log.h"

i64 format_zoom_label(char *buffer, i64 capacity, f32 zoom, i32 multiplier, i32 divisor) {
    f32 percent = zoom * 100.0f;  // single precision, so 1/3 shows as 33.33
    if (zoom > 1) return format_text(buffer, capacity, "%.0f%% (1*%i)", percent, multiplier);
    if (zoom < 0.1f) return format_text(buffer, capacity, "%.3f%% (1/%i)", percent, divisor);
    if (zoom < 1) return format_text(buffer, capacity, "%.2f%% (1/%i)", percent, divisor);
    return format_text(buffer, capacity, "%.0f%% (1:1)", 100.0);
}

void zoom_label(StrBuf *text, f32 zoom, i32 multiplier, i32 divisor) {
    char buffer[ZOOM_LABEL_CAPACITY];
    i64 length = format_zoom_label(buffer, sizeof buffer, zoom, multiplier, divisor);
    if (length > (i64)sizeof buffer - 1) length = sizeof buffer - 1;
    strbuf_append_bytes(text, length, buffer);
}
