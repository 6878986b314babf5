// The program's paint document, and the names its fields are still read by.
#include "paint/paint_document.h"

PaintDocument g_paint_document = paint_document_initial();

CanvasState &g_canvas = g_paint_document.canvas;
ViewState &g_view = g_paint_document.view;
ToolState &g_tools = g_paint_document.tools;
SelectionState &g_selection = g_paint_document.selection;
WorkingColours &g_colours = g_paint_document.colours;
SwatchGrid &g_swatches = g_paint_document.swatches;
StrokeState &g_stroke = g_paint_document.stroke;

PaintTarget paint_document_target(PaintDocument *document, CanvasOverlay *overlay, Rect canvas_node,
                                  ToolResult *report) {
    return PaintTarget{&document->canvas,  &document->view,    &document->tools, &document->selection,
                       &document->colours, overlay, canvas_node, report, &document->stroke};
}

void paint_document_renew(PaintDocument *document) {
    PaintDocument fresh = paint_document_initial();
    fresh.canvas = document->canvas;
    fresh.swatches = document->swatches;
    fresh.view.zoom_levels = document->view.zoom_levels;
    fresh.view.zoom_center_on_window = document->view.zoom_center_on_window;
    fresh.selection.floating = document->selection.floating;
    fresh.selection.outline = document->selection.outline;
    *document = fresh;
}
