// Copy and cut. The clipboard is offered a picture of the selection taken at
// the moment of the copy; it is encoded only when another program asks for a
// format, so a copy nobody pastes costs one pixel copy and no encoding.
#include "app/app_state.h"
#include "app/bmp.h"
#include "app/canvas_clipboard.h"
#include "app/settings.h"
#include "foundation/log.h"
#include "paint/canvas_clipboard.h"
#include "app/canvas_controller.h"
#include "paint/selection.h"
#include "plugin/plugin_host.h"
#include "ui/node.h"

namespace {

// Shared by the offered formats; the last one the platform releases frees it.
struct CopyOffer {
    Image picture;  // canvas byte order
    i32 holders;
};

void release_offer(void *user) {
    CopyOffer *offer = (CopyOffer *)user;
    if (--offer->holders > 0) return;
    mem_free(offer->picture.pixels);
    mem_free(offer);
}

// The encoder sees R, G, B, A (encode_image exchanges red and blue for the
// call), so the PNG reads back as the canvas showed it.
void *provide_png(void *user, Span, i64 *size) {
    CopyOffer *offer = (CopyOffer *)user;
    PluginFileSpan encoded = {};
    if (encode_image(find_encoder(SPAN_LITERAL("png")), &offer->picture, &encoded) != 0) return nullptr;
    if (!encoded.bytes || encoded.length == 0) {
        mem_free(encoded.bytes);
        return nullptr;
    }
    *size = (i64)encoded.length;
    return encoded.bytes;
}

// The canvas file's writer with masks for the canvas byte order: readers that
// honour them keep the alpha, which a plain 40-byte header would lose.
void *provide_bmp(void *user, Span, i64 *size) {
    CopyOffer *offer = (CopyOffer *)user;
    const Image &p = offer->picture;
    BmpBytes bmp = encode_bmp(p.width, p.height, (const u32 *)p.pixels);
    if (!bmp.bytes) return nullptr;
    bmp_use_canvas_masks(&bmp);
    *size = bmp.size;
    return bmp.bytes;
}

bool has_area(void) { return g_tools.selection.w > 0 && g_tools.selection.h > 0; }

// The selection's pixels onto the clipboard, nothing else.
bool put_selection(void) {
    CopyOffer *offer = (CopyOffer *)mem_alloc(sizeof(CopyOffer));
    if (!offer) return false;
    *offer = CopyOffer{};
    if (!make_copy_picture(&g_canvas, &g_selection, g_tools.selection, &offer->picture)) {
        LOG_FAULT("Cannot copy a selection of %lld x %lld pixels\n", (long long)g_tools.selection.w,
                  (long long)g_tools.selection.h);
        mem_free(offer);
        return false;
    }
    ClipboardItem items[2];
    i64 count = 0;
    // Without a PNG encoder the format is not offered at all, rather than
    // listed and then refused.
    if (find_encoder(SPAN_LITERAL("png")).plugin)
        items[count++] = ClipboardItem{SPAN_LITERAL("image/png"), Span{0, nullptr}, provide_png, offer, release_offer};
    items[count++] = ClipboardItem{SPAN_LITERAL("image/bmp"), Span{0, nullptr}, provide_bmp, offer, release_offer};
    offer->holders = (i32)count;
    return platform_clipboard_put(g_app.main_window, items, count);
}

}  // namespace

bool copy_selection(void) {
    if (!has_area()) return false;
    bool put = put_selection();
    if (g_settings.remove_selection_on_copy) {
        ToolResult report = {};
        PaintTarget target = paint_target_global(&report);
        finish_paint_operation(&target, empty_selection_rect(&target));
    }
    return put;
}

bool cut_selection(void) {
    if (!has_area()) return false;
    // Pixels that did not reach the clipboard are not cleared either.
    if (!put_selection()) return false;
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    finish_paint_operation(&target, cut_selected_pixels(&target, g_settings.remove_selection_on_cut));
    mark_element_dirty(ElementId::SELECTION_RECT);
    return true;
}
