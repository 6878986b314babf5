// Layout measures the label with the widest numbers it allows for; the
// painter shows it for the selection.
#include "ui/selection_label.h"

#include "foundation/log.h"

i64 format_selection_label(char *buffer, i64 capacity, i64 x, i64 y, i64 w, i64 h) {
    return format_text(buffer, capacity, "Pos: %lld, %lld  Size: %lld, %lld", (long long)x, (long long)y,
                       (long long)w, (long long)h);
}
