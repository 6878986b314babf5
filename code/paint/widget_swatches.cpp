// The swatch grid: one cell per swatch over a checkerboard where it is
// translucent, bevelled edges, markers on the swatches equal to colour 1 or 2,
// and a ring around the cell under the pointer.
#include "paint/colours.h"
#include "paint/paint_widgets.h"
#include "ui/input_state.h"
#include "ui/theme.h"
#include "ui/ui_scale.h"
#include "ui/widgets.h"

// Written as is, alpha included: the grid's frame must not pick up what lies under it.
static void store_rect(Rect clip, Rect r, u32 colour) {
    Surface *s = widget_surface();
    Rect area = clip_to_surface(s, clip, r);
    // Rows are s->width pixels apart, with no padding between them.
    u32 *row = s->pixels + (area.y * s->width + area.x);
    for (i64 y = 0; y < area.h; y++, row += s->width) store_span(row, area.w, colour);
}

// Lines are one interface pixel wide: ui_scale() screen pixels.
static void store_outline(Rect clip, Rect r, u32 colour) {
    const i64 l = ui_scale();
    // Below three lines in either direction no real hole would remain between the edges, so the
    // whole rectangle is filled.
    if (r.w < 3 * l || r.h < 3 * l) {
        store_rect(clip, r, colour);
        return;
    }
    store_rect(clip, Rect{r.x, r.y, r.w, l}, colour);
    store_rect(clip, Rect{r.x, r.y + r.h - l, r.w, l}, colour);
    store_rect(clip, Rect{r.x, r.y + l, l, r.h - 2 * l}, colour);
    store_rect(clip, Rect{r.x + r.w - l, r.y + l, l, r.h - 2 * l}, colour);
}

// A pointer left of or above the grid matches no cell.
static i64 cell_under(i64 pointer, i64 start, i64 size) {
    i64 d = pointer - start;
    // The sign is tested before dividing because division truncates toward zero: a pointer 5
    // pixels before the grid would give -5 / 20 = 0 and light up the first cell. There is no upper
    // bound here; an index past the last cell simply matches none in the drawing loop.
    return d < 0 || size <= 0 ? -1 : d / size;
}

struct SwatchMarks {
    u32 colour1, colour2;  // packed once per grid
    i64 hovered_column, hovered_row;
};

static void draw_marker_square(Rect clip, Rect square) {
    fill_rect(widget_surface(), clip, square, 0xFFFFFFFF);
    draw_border(widget_surface(), clip, square, ui_scale(), 0xFF000000);
}

static void draw_working_colour_marks(Rect clip, Rect c, u32 p, const SwatchMarks &marks) {
    Surface *s = widget_surface();
    const i64 l = ui_scale();
    draw_border(s, clip, c, l, 0xFF000000);
    draw_border(s, clip, Rect{c.x + l, c.y + l, c.w - 2 * l, c.h - 2 * l}, l, 0xFFFFFFFF);
    draw_border(s, clip, Rect{c.x + 2 * l, c.y + 2 * l, c.w - 4 * l, c.h - 4 * l}, l, 0xFF000000);
    // Both squares lie inside the three border lines' outer two, colour 1 at the left and colour 2
    // at the right. The tests are independent, so a swatch equal to both gets both.
    i64 a = ui_half(c.w - 4 * l), b = ui_half(c.h - 4 * l);
    if (p == marks.colour1) draw_marker_square(clip, Rect{c.x + 2 * l, c.y + 2 * l, a, b});
    if (p == marks.colour2) draw_marker_square(clip, Rect{c.x + c.w - a - 2 * l, c.y + 2 * l, a, b});
}

static void draw_hover_ring(Rect clip, Rect c) {
    Surface *s = widget_surface();
    const i64 l = ui_scale();
    draw_border(s, clip, c, l, 0xFF000000);
    // The white band is two lines wide, so the inner black line starts three lines in and the ring
    // is four lines thick.
    draw_border(s, clip, Rect{c.x + l, c.y + l, c.w - 2 * l, c.h - 2 * l}, 2 * l, 0xFFFFFFFF);
    draw_border(s, clip, Rect{c.x + 3 * l, c.y + 3 * l, c.w - 6 * l, c.h - 6 * l}, l, 0xFF000000);
}

static void draw_cell(Rect clip, Rect c, Colour colour, bool hovered, const SwatchMarks &marks) {
    Surface *s = widget_surface();
    u32 p = color_to_pixel(colour);
    const i64 l = ui_scale();
    // Dividing by l first keeps the squares a whole number of interface pixels: a 20 pixel cell at
    // scale 2 gives 10 / 3 = 3, times 2 = 6.
    if ((p >> 24) < 255) fill_checker(s, clip, c, c.w / l / 3 * l);
    fill_rect(s, clip, c, p);
    // The four bevel strips share no pixel, so no corner receives two translucent coats. The top
    // stops short of the right strip, and the left and right strips stop above the bottom one.
    fill_rect(s, clip, Rect{c.x, c.y, c.w - l, l}, 0x50FFFFFF);
    fill_rect(s, clip, Rect{c.x, c.y + l, l, c.h - 2 * l}, 0x50FFFFFF);
    fill_rect(s, clip, Rect{c.x + c.w - l, c.y, l, c.h - l}, 0x64000000);
    fill_rect(s, clip, Rect{c.x, c.y + c.h - l, c.w, l}, 0x64000000);
    // Colours are compared in packed form, alpha included, so two that pack to the same pixel
    // count as equal.
    if (p == marks.colour1 || p == marks.colour2) draw_working_colour_marks(clip, c, p, marks);
    if (hovered) draw_hover_ring(clip, c);
}

void draw_swatch_list(const UiNode *node, Rect clip) {
    const SwatchGrid *grid = &g_swatches;
    i64 x0 = node->x + node->padding[SIDE_LEFT], y0 = node->y + node->padding[SIDE_TOP];
    i64 cw = grid->cell_w, ch = grid->cell_h;
    SwatchMarks marks = {color_to_pixel(g_colours.colour1), color_to_pixel(g_colours.colour2),
                         cell_under(interaction.pointer_window[0], x0, cw),
                         cell_under(interaction.pointer_window[1], y0, ch)};
    for (i32 row = 0; row < grid->rows; row++) {
        for (i32 column = 0; column < grid->columns; column++) {
            const Colour *colour = swatch_at(grid, column, row);
            Rect c = {x0 + column * cw, y0 + row * ch, cw, ch};
            // Positions without a swatch and cells outside the clip are skipped.
            if (!colour || !rects_meet(c, clip)) continue;
            bool hovered = column == marks.hovered_column && row == marks.hovered_row;
            draw_cell(clip, c, *colour, hovered, marks);
        }
    }
    // Drawn after the cells so that the frame ends up on top of them.
    store_outline(clip, node_rect(node), g_theme.box_border);
}
