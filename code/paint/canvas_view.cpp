// The CANVAS node's painter: the order of the layers, and the frame around the
// picture (backdrop, drop shadow, ring, pending-resize rings, handles). The
// picture is sampled in canvas_view_sample.cpp, the selection and the pointer
// previews are drawn in canvas_view_overlay.cpp. Every layer stays inside
// clip ∩ the node, so a small dirty rectangle costs only its own pixels.
#include "paint/canvas_view_parts.h"

#include <cmath>

#include "paint/tool_state.h"
#include "ui/theme.h"
#include "ui/ui_scale.h"
#include "ui/widgets.h"

CanvasOverlay canvas_overlay = {};

namespace {

const CanvasOverlay no_overlay = {};

i64 truncate_f32(f32 v) {
    const f32 limit = 4.0e18f;
    if (v != v) return 0;
    return v > limit ? i64(limit) : v < -limit ? -i64(limit) : i64(v);
}

Rect picture_rect(const ViewState *view) {
    return Rect{view->origin_x, view->origin_y, view->screen_w, view->screen_h};
}

// ---------------------------------------------------------------- backdrop

// The node's gradient for window row y, interpolated as the renderer's
// gradients are; the rows are the node's, so every clip shows the same colours.
u32 backdrop_colour(const CanvasScene *s, i64 y) {
    const i64 top = s->node.y, bottom = s->node.y + s->node.h - 1;
    if (y <= top) return s->backdrop_top;
    if (y > bottom) return s->backdrop_bottom;
    const f32 t = (1.0f / f32(bottom - top)) * f32(y - top);
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        i32 a = i32((s->backdrop_top >> shift) & 0xFF), b = i32((s->backdrop_bottom >> shift) & 0xFF);
        out |= (u32(i32(f32(b - a) * t + f32(a))) & 0xFF) << shift;
    }
    return out;
}

// Stored, not blended, whatever the colours' alpha: the backdrop is the first
// thing in the node and nothing beneath it shows.
void store_backdrop(Surface *surface, Rect r, const CanvasScene *s) {
    if (r.w <= 0 || r.h <= 0) return;
    u32 *row = surface->pixels + (r.y * surface->width + r.x);
    for (i64 y = r.y; y < r.y + r.h; y++, row += surface->width) store_span(row, r.w, backdrop_colour(s, y));
}

// V outside PV: the bands above, left of, right of and below PV.
void draw_backdrop(Surface *surface, Rect v, Rect pv, const CanvasScene *s) {
    if (pv.w <= 0) {
        store_backdrop(surface, v, s);
        return;
    }
    store_backdrop(surface, Rect{v.x, v.y, v.w, pv.y - v.y}, s);
    store_backdrop(surface, Rect{v.x, pv.y, pv.x - v.x, pv.h}, s);
    store_backdrop(surface, Rect{pv.x + pv.w, pv.y, v.x + v.w - pv.x - pv.w, pv.h}, s);
    store_backdrop(surface, Rect{v.x, pv.y + pv.h, v.w, v.y + v.h - pv.y - pv.h}, s);
}

// ---------------------------------------------------------------- drop shadow

// A quarter disc of the shadow: the pixel at distance (dx, dy) from the corner
// lies at (x0 + sx * dx, y0 + sy * dy), distances counted from 1.
void shadow_corner(Surface *surface, Rect v, Rect p, i64 x0, i64 y0, i64 sx, i64 sy) {
    const i64 n = CANVAS_SHADOW_RADIUS;
    const Rect disc{sx > 0 ? x0 + 1 : x0 - n, sy > 0 ? y0 + 1 : y0 - n, n, n};
    if (!rects_meet(disc, v)) return;
    for (i64 dy = 1; dy <= n; dy++)
        for (i64 dx = 1; dx <= n; dx++) {
            const i64 x = x0 + sx * dx, y = y0 + sy * dy;
            if (!rect_contains(v, x, y) || rect_contains(p, x, y)) continue;
            const f32 r = sqrtf(f32(dx * dx + dy * dy));
            if (r >= f32(n)) continue;
            const u32 alpha = u32(i32((1.0f - r / f32(n)) * f32(CANVAS_SHADOW >> 24)));
            blend_pixel(surface, x, y, alpha << 24);
        }
}

// The blurred form of {cx + 12, cy + 16, cw - 24, ch - 24}: it reaches 12
// pixels left and right of the picture, 8 above and 16 below, as if lit from
// above.
void draw_shadow(Surface *surface, Rect v, Rect p) {
    if (!rect_in_range(p)) return;
    const i64 cx = p.x, cy = p.y, cw = p.w, ch = p.h;
    shadow_corner(surface, v, p, cx + 12, cy + 16, -1, -1);
    shadow_corner(surface, v, p, cx + cw - 13, cy + 16, +1, -1);
    shadow_corner(surface, v, p, cx + 12, cy + ch - 9, -1, +1);
    shadow_corner(surface, v, p, cx + cw - 13, cy + ch - 9, +1, +1);
    const u32 clear = 0, s = CANVAS_SHADOW;
    fill_vertical_gradient(surface, v, Rect{cx + 12, cy - 8, cw - 24, 8}, cy - 8, cy + 15, clear, s);
    fill_vertical_gradient(surface, v, Rect{cx + 12, cy + ch, cw - 24, 16}, cy + ch - 8, cy + ch + 15, s,
                           clear);
    fill_horizontal_gradient(surface, v, Rect{cx - 12, cy + 16, 12, ch - 24}, cx - 12, cx + 11, clear, s);
    fill_horizontal_gradient(surface, v, Rect{cx + cw, cy + 16, 12, ch - 24}, cx + cw - 12, cx + cw + 11,
                             s, clear);
}

// ---------------------------------------------------------------- picture, resize, handles

void draw_canvas_picture(Surface *surface, Rect pv, const CanvasScene *s) {
    if (!s->canvas || !s->canvas->pixels || pv.w <= 0) return;
    const ViewState *view = s->view;
    // A drag's result stands in for the canvas while the drag lasts.
    const Image *shown = s->overlay->tool_picture;
    if (!shown || !shown->pixels || shown->width != s->canvas->width || shown->height != s->canvas->height)
        shown = s->canvas;
    PictureMapping map{(const u32 *)shown->pixels, shown->width, shown->height,
                       view->origin_x, view->origin_y,
                       view->zoom > 1 ? view->multiplier : 1, view->zoom < 1 ? view->divisor : 1};
    draw_picture(surface, pv, &map, s->transparent ? PICTURE_OVER_CHECKER : PICTURE_STORE, s->checker_cell);
}

// A line of one screen pixel left of and above every canvas pixel but the
// first, from PIXEL_GRID_ZOOM on; each grid pixel leans toward the contrast
// colour of what lies under it, so the grid shows on light and dark pictures.
void draw_pixel_grid(Surface *surface, Rect pv, const CanvasScene *s) {
    const ViewState *view = s->view;
    if (!(view->pixel_grid & 1) || view->zoom < PIXEL_GRID_ZOOM || pv.w <= 0 || pv.h <= 0) return;
    const i64 step = view->multiplier;
    if (step < 2) return;
    auto lean = [](u32 p) { return blend_pixel(p, (contrast_pixel(p) & 0x00FFFFFFu) | PIXEL_GRID_ALPHA); };
    // First line at or after the clip's start that is not the picture's own edge.
    auto first_line = [step](i64 start, i64 origin) {
        i64 k = (start - origin + step - 1) / step;
        return origin + (k < 1 ? 1 : k) * step;
    };
    for (i64 y = first_line(pv.y, view->origin_y); y < pv.y + pv.h; y += step) {
        u32 *row = surface->pixels + y * surface->width;
        for (i64 x = pv.x; x < pv.x + pv.w; x++) row[x] = lean(row[x]);
    }
    const i64 x0 = first_line(pv.x, view->origin_x);
    for (i64 y = pv.y; y < pv.y + pv.h; y++) {
        // The crossings were drawn with the rows.
        if ((y - view->origin_y) % step == 0 && y != view->origin_y) continue;
        u32 *row = surface->pixels + y * surface->width;
        for (i64 x = x0; x < pv.x + pv.w; x += step) row[x] = lean(row[x]);
    }
}

// The canvas as it will be once the handle is let go; returns the area the
// rings cover, empty when no handle is held.
Rect draw_pending_resize(Surface *surface, Rect v, Rect p, const CanvasScene *s) {
    const u8 grab = s->view->grab_target;
    if (grab < HANDLE_TOP_LEFT || grab > HANDLE_BOTTOM_RIGHT || (p.w == 0 && p.h == 0)) return Rect{0, 0, 0, 0};
    const i64 *m = s->overlay->margins;
    const f32 z = s->view->zoom;
    const f32 t = f32(m[SIDE_TOP]), b = f32(m[SIDE_BOTTOM]), l = f32(m[SIDE_LEFT]), r = f32(m[SIDE_RIGHT]);
    const Rect q{truncate_f32(f32(p.x) - z * l), truncate_f32(f32(p.y) - z * t),
                 truncate_f32(z * r + f32(truncate_f32(z * l + f32(p.w)))),
                 truncate_f32(z * b + f32(truncate_f32(z * t + f32(p.h))))};
    const Rect outer{q.x - 1, q.y - 1, q.w + 2, q.h + 2};
    draw_border(surface, v, q, -1, RESIZE_RING_INNER);
    draw_border(surface, v, outer, -1, RESIZE_RING_OUTER);
    // The light ring lies just outside outer, so the area to erase next time
    // reaches one pixel further.
    const Rect used{outer.x - 1, outer.y - 1, outer.w + 2, outer.h + 2};
    return rect_in_range(used) ? used : Rect{0, 0, 0, 0};
}

void draw_handles(Surface *surface, Rect v, const ViewState *view) {
    const i64 inset = CANVAS_HANDLE_INSET * ui_scale();
    for (const CanvasHandle &h : view->handles) {
        if (!(h.visible & 1)) continue;
        const Rect r{h.x + inset, h.y + inset, h.w - 2 * inset, h.h - 2 * inset};
        fill_rect(surface, v, r, HANDLE_FILL);
        draw_border(surface, v, r, ui_scale(), HANDLE_OUTLINE);
    }
}

// The dirty list clips what it is given, so the union need not be clipped.
void unite(Rect *into, Rect r) {
    *into = rect_union(*into, r);
}

}  // namespace

void draw_canvas_scene(Surface *surface, Rect clip, const CanvasScene *scene, Rect *last_preview) {
    const Rect v = clip_to_surface(surface, clip, scene->node);
    if (v.w <= 0) return;
    CanvasScene s = *scene;
    if (!s.overlay) s.overlay = &no_overlay;
    const Rect p = picture_rect(s.view);
    const Rect pv = clip_to_surface(surface, v, p);
    draw_backdrop(surface, v, pv, &s);
    draw_shadow(surface, v, p);
    draw_border(surface, v, p, -1, CANVAS_RING);
    draw_canvas_picture(surface, pv, &s);
    draw_pixel_grid(surface, pv, &s);
    draw_selection(surface, v, pv, &s);
    draw_text_box(surface, v, &s);
    draw_freehand_outline(surface, v, &s);
    unite(last_preview, draw_pending_resize(surface, v, p, &s));
    unite(last_preview, draw_tool_preview(surface, v, &s));
    if (s.selection.w == 0 || s.selection.h == 0) draw_handles(surface, v, s.view);
}

void draw_canvas_view(u32 index, Rect clip) {
    if (index >= ui_node_count()) return;
    const UiNode *node = ui_node(index);
    CanvasScene scene{};
    scene.node = node_rect(node);
    scene.canvas = &g_canvas.image;
    scene.transparent = (g_canvas.flags & CANVAS_TRANSPARENT) != 0;
    scene.view = &g_view;
    scene.selection = g_tools.selection;
    scene.mask = g_canvas.mask;
    scene.overlay = &canvas_overlay;
    scene.tool = g_tools.current_tool;
    scene.brush_shape = g_tools.strokes.brush_shape;
    scene.backdrop_top = g_theme.canvas1;
    scene.backdrop_bottom = g_theme.canvas2;
    scene.checker_cell = g_theme.canvas_transparency_grid_size;
    scene.selection_tint = g_theme.selection_tint;
    if (g_selection.outline_active && g_selection.outline.data) {
        scene.outline = dynarray_at<OutlinePoint>(&g_selection.outline, 0);
        scene.outline_length = g_selection.outline.length;
    }
    Rect preview = pending_preview_rect;
    draw_canvas_scene(widget_surface(), clip, &scene, &preview);
    ui_set_pending_preview_rect(preview);
}
