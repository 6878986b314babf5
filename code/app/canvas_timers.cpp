// The canvas's own clock: it sprays the held air brush and marches the
// selection's outline between input events.
#include "app/canvas_controller.h"
#include "app/app.h"

#include "paint/canvas_view.h"
#include "paint/paint_document.h"
#include "paint/view.h"
#include "ui/dirty_rects.h"

// About 30 stamps a second, as a held spray can feels; the dashes move a
// step every 150 ms, slow enough to read the outline while they march.
static const i64 AIR_BRUSH_PERIOD_US = 33000;
static const i64 ANTS_PERIOD_US = 150000;

struct Clock {
    i64 due;  // -1 while the timer is off
};

// Due now or later; a timer that just came on starts a full period away.
static bool tick(Clock *clock, bool on, i64 now, i64 period) {
    if (!on) {
        clock->due = -1;
        return false;
    }
    if (clock->due < 0) {
        clock->due = now + period;
        return false;
    }
    if (now < clock->due) return false;
    clock->due = now + period;
    return true;
}

static bool ants_wanted(void) {
    return has_selection(&g_tools) && !selection_floating(&g_paint_document.selection) && g_canvas.mask;
}

i64 canvas_timers(i64 now) {
    static Clock spray = {-1}, ants = {-1};
    bool spraying = g_tools.current_tool == TOOL_AIR_BRUSH && g_stroke.active;
    if (tick(&spray, spraying, now, AIR_BRUSH_PERIOD_US)) {
        ToolResult report = {};
        PaintTarget target = paint_target_global(&report);
        update_canvas_view(target.view, target.canvas, target.canvas_node);
        air_brush_hold(target.canvas, target.view, target.stroke, &target.tools->strokes, target.report);
        finish_paint_operation(&target, 0);
    }
    if (tick(&ants, ants_wanted(), now, ANTS_PERIOD_US)) {
        march_selection_ants(&canvas_overlay);
        Rect r = canvas_rect_on_screen(&g_view, canvas_node_rect(), g_tools.selection);
        mark_rect_dirty(r.x, r.y, r.w, r.h);
    }
    return earlier_wake(spray.due, ants.due);
}
