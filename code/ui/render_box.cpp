// Widget boxes: the box style record, the cascade that builds it, the five
// built-in styles and the painter with its mitred bevel.
#include "ui/render.h"
#include "ui/ui_scale.h"

BoxStyle box_styles[BOX_STYLE_COUNT] = {};

static constexpr u8 FILL_GRADIENT_BITS = BOX_FILL_HORIZONTAL | BOX_FILL_VERTICAL;

// An explicitly given variant keeps its own fill whenever the normal one changes.
void set_box_fill(BoxStyle *style, BoxPaint fill) {
    u8 gradient = fill.flags & FILL_GRADIENT_BITS;
    BoxVariant *normal = &style->variants[BOX_NORMAL];
    normal->fill1 = fill.colour1;
    normal->fill2 = gradient ? fill.colour2 : fill.colour1;
    normal->flags = u8((normal->flags & ~FILL_GRADIENT_BITS) | gradient | BOX_FILL_GIVEN);
    for (int i = BOX_HOVERED; i <= BOX_ACTIVE_HOVERED; i++) {
        BoxVariant *v = &style->variants[i];
        if (v->flags & BOX_FILL_GIVEN) continue;
        v->fill1 = normal->fill1;
        v->fill2 = normal->fill2;
        v->flags = u8((v->flags & ~FILL_GRADIENT_BITS) | gradient);
    }
}

void set_box_border(BoxStyle *style, BoxPaint border) {
    u8 two = border.flags & BOX_BORDER_TWO_COLOURS;
    BoxVariant *normal = &style->variants[BOX_NORMAL];
    normal->border1 = border.colour1;
    normal->border2 = two ? border.colour2 : border.colour1;
    normal->flags = u8((normal->flags & ~BOX_BORDER_TWO_COLOURS) | two | BOX_BORDER_GIVEN);
    for (int i = BOX_HOVERED; i <= BOX_ACTIVE_HOVERED; i++) {
        BoxVariant *v = &style->variants[i];
        if (v->flags & BOX_BORDER_GIVEN) continue;
        v->border1 = normal->border1;
        v->border2 = normal->border2;
        v->flags = u8((v->flags & ~BOX_BORDER_TWO_COLOURS) | two);
    }
}

// ---------------------------------------------------------------- built-in styles

static BoxVariant given(u8 flags, u32 fill1, u32 fill2, u32 border1, u32 border2) {
    u8 two = border1 != border2 ? BOX_BORDER_TWO_COLOURS : 0;
    return BoxVariant{u8(flags | BOX_FILL_GIVEN | BOX_BORDER_GIVEN | two), fill1, fill2, border1,
                      border2};
}

// Explicit variants are written first, so the normal variant's cascade only
// reaches the ones left open.
void install_default_box_styles(void) {
    constexpr u8 V = BOX_FILL_VERTICAL, TWO = BOX_BORDER_TWO_COLOURS;
    BoxStyle *b = &box_styles[BOX_BUTTON];
    *b = BoxStyle{1, {}};
    b->variants[BOX_HOVERED] = BoxVariant{u8(BOX_FILL_GIVEN | V), 0xFFFFFFFF, 0xFFDDDDDD, 0, 0};
    b->variants[BOX_ACTIVE] = given(V, 0xFFBBBBBB, 0xFFCCCCCC, 0x66000000, 0x33000000);
    b->variants[BOX_ACTIVE_HOVERED] = b->variants[BOX_ACTIVE];
    set_box_fill(b, BoxPaint{V, 0xFFEEEEEE, 0xFFCCCCCC});
    set_box_border(b, BoxPaint{TWO, 0x33000000, 0x66000000});

    BoxStyle *t = &box_styles[BOX_TOGGLE];
    *t = BoxStyle{1, {}};
    // Hover is a pale neutral lift; only the active state has colour, so a
    // hovered tool never looks like the selected one.
    t->variants[BOX_HOVERED] = given(V, 0xFFFFFFFF, 0xFFE4ECF6, 0x55000000, 0x55000000);
    t->variants[BOX_ACTIVE] = given(V, 0xFFFFC247, 0xFFFFDA7A, 0xFF9A6A00, 0xFF9A6A00);
    t->variants[BOX_ACTIVE_HOVERED] = given(V, 0xFFFFCF6A, 0xFFFFE49A, 0xFF9A6A00, 0xFF9A6A00);
    set_box_border(t, BoxPaint{0, 0x44000000, 0});  // the normal toggle has no fill

    BoxStyle *f = &box_styles[BOX_FIELD];
    *f = BoxStyle{1, {}};
    f->variants[BOX_HOVERED] = given(0, 0xFFEEEEEE, 0xFFEEEEEE, 0xFF888888, 0xFF888888);
    f->variants[BOX_ACTIVE] = given(0, 0xFFFFCC66, 0xFFFFCC66, 0xFF887700, 0xFF887700);
    f->variants[BOX_ACTIVE_HOVERED] = f->variants[BOX_ACTIVE];
    set_box_fill(f, BoxPaint{0, 0xFFFFFFFF, 0});
    set_box_border(f, BoxPaint{0, 0xFFAAAAAA, 0});

    BoxStyle *info = &box_styles[BOX_INFO];
    *info = BoxStyle{1, {}};
    set_box_fill(info, BoxPaint{0, 0x11000000, 0});
    set_box_border(info, BoxPaint{0, 0x33000000, 0});

    BoxStyle *w = &box_styles[BOX_WARNING];
    *w = BoxStyle{2, {}};
    set_box_border(w, BoxPaint{0, 0xFFFF0000, 0});  // an outline only
}

// ---------------------------------------------------------------- painting

// The bevel thickness never exceeds half the width or half the height.
static i64 effective_thickness(i64 t, Rect r) {
    if (r.w < 2 * t) {
        i64 a = r.w / 2;
        return r.h < 2 * a ? r.h / 2 : a;
    }
    return r.h < 2 * t ? r.h / 2 : t;
}

// Blends columns [from, to) of the box (offsets from r.x) on one surface row,
// keeping to the clipped area.
static void blend_columns(u32 *row, Rect r, Rect area, i64 from, i64 to, u32 colour) {
    i64 x0 = r.x + from, x1 = r.x + to;
    if (x0 < area.x) x0 = area.x;
    if (x1 > area.x + area.w) x1 = area.x + area.w;
    if (x1 > x0) blend_span(row + x0, x1 - x0, colour);
}

// Row j of the box: the top band is border1 up to the diagonal of the
// top-right corner, the bottom band border2 from the diagonal of the
// bottom-left corner, the rows between carry one band at each side. The
// diagonal steps by whole interface pixels, as the 1x box's does.
static void border_row(u32 *row, Rect r, Rect area, i64 j, i64 a, const BoxVariant *v) {
    const i64 s = ui_scale();
    i64 split_left = a, split_right = r.w - a;
    if (j < a) split_left = split_right = (r.w / s - 1 - j / s) * s;
    else if (j >= r.h - a) split_left = split_right = (r.h / s - 1 - j / s) * s;
    blend_columns(row, r, area, 0, split_left, v->border1);
    blend_columns(row, r, area, split_right, r.w, v->border2);
}

static void draw_box_border(Surface *surface, Rect clip, Rect r, i64 a, const BoxVariant *v) {
    if (a <= 0) return;
    Rect area = clip_to_surface(surface, clip, r);
    for (i64 y = area.y; y < area.y + area.h; y++) {
        i64 j = y - r.y;
        bool band = j < a || j >= r.h - a;
        if (!band && area.x >= r.x + a && area.x + area.w <= r.x + r.w - a) continue;
        border_row(surface->pixels + y * surface->width, r, area, j, a, v);
    }
}

void draw_box(Surface *surface, Rect clip, const BoxStyle *style, Rect r, bool hovered, bool active) {
    if (!rects_meet(r, clip) || !rect_in_range(r)) return;
    const BoxVariant *v = &style->variants[2 * int(active) + int(hovered)];
    if (v->flags & BOX_FILL_VERTICAL)
        fill_vertical_gradient(surface, clip, r, r.y, r.y + r.h - 1, v->fill1, v->fill2);
    else if (v->flags & BOX_FILL_HORIZONTAL)
        fill_horizontal_gradient(surface, clip, r, r.x, r.x + r.w - 1, v->fill1, v->fill2);
    else if ((v->fill1 >> 24) != 0)
        fill_rect(surface, clip, r, v->fill1);
    if (style->thickness == 0) return;
    draw_box_border(surface, clip, r, effective_thickness(i64(style->thickness) * ui_scale(), r), v);
}
