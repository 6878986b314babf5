// The zoom read-out; layout measures it for every zoom level, drawing shows it.
#include "ui/zoom_label.h"

#include "foundation/log.h"

// Percentages with at most two decimals and none that are zero ("50%",
// "33.33%", "12.5%"); below one percent a percentage says little, so the
// fraction it stands for.
i64 format_zoom_label(char *buffer, i64 capacity, f32 zoom, i32 divisor) {
    if (zoom < 0.01f) return format_text(buffer, capacity, "1/%i", divisor);
    char number[ZOOM_LABEL_CAPACITY];
    i64 length = format_text(number, sizeof number, "%.2f", (f64)(zoom * 100.0f));
    if (length > (i64)sizeof number - 1) length = sizeof number - 1;
    while (length > 0 && number[length - 1] == '0') length--;
    if (length > 0 && number[length - 1] == '.') length--;
    return format_text(buffer, capacity, "%.*s%%", (int)length, number);
}

void zoom_label(StrBuf *text, f32 zoom, i32 divisor) {
    char buffer[ZOOM_LABEL_CAPACITY];
    i64 length = format_zoom_label(buffer, sizeof buffer, zoom, divisor);
    if (length > (i64)sizeof buffer - 1) length = sizeof buffer - 1;
    strbuf_append_bytes(text, length, buffer);
}
