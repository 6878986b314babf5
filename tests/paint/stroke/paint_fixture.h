// A small canvas with its shadows, and a view that maps it 1:1 at the
// window's origin, for tests of the paint core.
#pragma once
#include <cstdlib>
#include <vector>

#include "paint/canvas.h"
#include "paint/undo.h"
#include "paint/view.h"

struct PaintFixture {
    CanvasState canvas = canvas_state_initial();
    ViewState view = view_state_initial();
    Rect node{0, 0, 0, 0};

    PaintFixture(i64 width, i64 height, u32 fill) {
        bool was_modified;
        canvas_create_blank(&canvas, width, height, fill);
        canvas_replaced(&canvas, &was_modified);
        install_default_zoom_levels(&view.zoom_levels);
        node = Rect{0, 0, width, height};
        update_canvas_view(&view, &canvas, node);
    }
    ~PaintFixture() {
        canvas_free(&canvas);
        dynarray_free(&view.zoom_levels);
    }
    u32 *pixels() { return canvas_pixels(&canvas); }
    u32 &at(i64 x, i64 y) { return pixels()[y * canvas.image.width + x]; }
    std::vector<u32> snapshot() { return std::vector<u32>(pixels(), pixels() + canvas.image.width * canvas.image.height); }
    // Every pixel of the committed copy, as the stroke tools read it.
    std::vector<u32> committed() {
        std::vector<u32> out;
        for (i64 y = 0; y < canvas.committed.height; y++)
            for (i64 x = 0; x < canvas.committed.width; x++) out.push_back(committed_pixel(&canvas, x, y));
        return out;
    }
    void point_at(i64 x, i64 y) {
        view.pointer_window_x = view.origin_x + x;
        view.pointer_window_y = view.origin_y + y;
        update_pointer_canvas_position(&view, &canvas);
    }
};

// Lets the next `allowed` allocations through and refuses the rest while it
// lives, so out-of-memory paths can be run.
struct AllocationLimit {
    static inline int remaining = 0;
    AllocatorContext saved = *allocator_context();
    explicit AllocationLimit(int allowed) {
        remaining = allowed;
        AllocatorContext *c = allocator_context();
        c->alloc = [](void *, u64 size) -> void * { return remaining-- > 0 ? malloc(size ? size : 1) : nullptr; };
        c->alloc_zeroed = [](void *, u64 size) -> void * {
            return remaining-- > 0 ? calloc(1, size ? size : 1) : nullptr;
        };
        c->realloc = [](void *, void *p, u64 size) -> void * {
            return remaining-- > 0 ? realloc(p, size ? size : 1) : nullptr;
        };
    }
    ~AllocationLimit() { *allocator_context() = saved; }
};
