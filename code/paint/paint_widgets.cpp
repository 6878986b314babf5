// The whole registration of the paint state's widgets with the interface.
#include "paint/paint_widgets.h"

#include "paint/canvas_view.h"
#include "ui/ui_hooks.h"

// Small adapters fit the gradient, swatch and canvas painters to the one signature the class
// registration takes; register_paint_widgets enters them, then runs the three other registration
// parts.
static void gradient_class(void *, u32, const UiNode *node, Rect clip) { draw_gradient(node, clip); }
static void swatch_class(void *, u32, const UiNode *node, Rect clip) { draw_swatch_list(node, clip); }
// Passes the node's index on, where the two above pass its pointer.
static void canvas_class(void *, u32 index, const UiNode *, Rect clip) { draw_canvas_view(index, clip); }

void register_paint_widgets(void) {
    // The adapters ignore their pointer argument, so null will do here.
    ui_register_class_painter(NodeClass::GRADIENT, gradient_class, nullptr);
    ui_register_class_painter(NodeClass::SWATCH_LIST, swatch_class, nullptr);
    ui_register_class_painter(NodeClass::CANVAS, canvas_class, nullptr);
    register_widget_values();
    register_widget_readouts();
    register_tooltip_readouts();
}
