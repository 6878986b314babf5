// The interface build: the order of its steps and the two things that only
// happen here, the generated save buttons and the fixed adjustments.
#include "ui_build.h"
#include <cstring>
#include "font.h"
#include "foundation/log.h"
#include "foundation/version.h"
#include "icons.h"
#include "layout.h"
#include "node.h"
#include "ui/dirty_rects.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "ui_file.h"
#include "ui_scale.h"

static const char UI_FILE_PATH[] = "config/ui.txt";

// Encoder strings are the plug-in's data: bound them so that a bad length
// cannot make a save button's text run away.
enum : u64 { ENCODER_TEXT_LIMIT = 128 };

CodecRef choose_png_decoder(void) { return find_decoder(SPAN_LITERAL("png")); }

struct AssetStep {
    const char *path;
    Font *font;  // null for the icon atlas
    i32 space_width;
    f32 letter_spacing;
};

i32 load_interface_assets(CodecRef png_decoder) {
    static const AssetStep steps[] = {
        {"config/icons.png", nullptr, 0, 0.0f},
        {"config/singletall_bold.png", &font_bold, 4, 1.0f},
        {"config/singletall_bold.png", &font_input, 4, -1.0f},
        {"config/singlemicro.png", &font_small, 3, 1.0f},
    };
    // A second build (the tests run several) replaces what the first loaded.
    for (const AssetStep &step : steps) {
        if (step.font) font_free(step.font);
        else free_image(&icon_atlas);
    }
    for (const AssetStep &step : steps) {
        i32 result = step.font ? load_font(png_decoder, step.font, step.path, step.space_width, step.letter_spacing)
                               : load_image_asset(png_decoder, step.path, &icon_atlas);
        if (result == 0) {
            bool scaled = step.font ? scale_font(step.font, ui_scale()) : scale_image_whole(&icon_atlas, ui_scale());
            if (!scaled) result = ASSET_OUT_OF_MEMORY;
        }
        if (result != 0) {
            log_message("%s could not be loaded (error %i)\n", step.path, (int)result);
            return result;
        }
    }
    icon_table_scale(ui_scale());
    return 0;
}

static Span bounded(u64 length, const char *text) {
    if (!text) return Span{0, ""};
    return Span{(i64)(length < ENCODER_TEXT_LIMIT ? length : ENCODER_TEXT_LIMIT), text};
}

// "PNG (.png)": the encoder's name and its extension.
static u8 save_button_text(const PluginEncoder *encoder) {
    StrBuf text = strbuf_create(64);
    strbuf_append_span(&text, bounded(encoder->name_length, encoder->name));
    strbuf_append_span(&text, SPAN_LITERAL(" (."));
    strbuf_append_span(&text, bounded(encoder->extension_length, encoder->extension));
    strbuf_append_span(&text, SPAN_LITERAL(")"));
    u8 index = text.data ? ui_text_add(strbuf_span(&text)) : 0;
    strbuf_free(&text);
    return index;
}

static void fill_save_button(UiNode *node, u8 depth, u8 plugin, u8 encoder_index, const PluginEncoder *encoder) {
    node->element_id = ElementId::BUTTON_SAVE_EXPORT;
    node->node_class = NodeClass::BUTTON;
    node->depth = depth;
    for (int side = 0; side < 4; side++) node->margin[side] = 2;
    node->padding[SIDE_TOP] = node->padding[SIDE_BOTTOM] = 5;
    node->padding[SIDE_LEFT] = node->padding[SIDE_RIGHT] = 10;
    if (node_class_passive[NodeClass::BUTTON]) node->flags_a |= NODE_A_PASSIVE;
    node->text = save_button_text(encoder);
    node->tooltip = ui_tooltip_add_text(bounded(encoder->description_length, encoder->description));
    node->value = (i32)((u32)plugin | ((u32)encoder_index << 8));
}

static bool same_text(u64 length_a, const char *a, u64 length_b, const char *b) {
    return length_a == length_b && (length_a == 0 || (a && b && memcmp(a, b, (size_t)length_a) == 0));
}

// True when another plug-in's encoder of the same name and extension would
// be chosen over this one (by the rule that picks codecs), so that a format
// offered by a fast plug-in and a fallback gets one button, the better one's.
static bool outranked(CodecRef ref, const PluginEncoder *encoder) {
    DynArray *plugins = plugin_list();
    for (i64 p = 1; p < plugins->length && p <= PLUGIN_MAX_COUNT; p++) {
        if (p == ref.plugin) continue;
        for (i64 e = 0; e <= PLUGIN_MAX_CODECS; e++) {
            const PluginEncoder *other = encoder_at(CodecRef{(u8)p, (u8)e});
            if (!other) break;
            // The extensions as codec choice compares them: without regard to case.
            if (!extensions_equal(bounded(other->extension_length, other->extension),
                                  bounded(encoder->extension_length, encoder->extension)) ||
                !same_text(other->name_length, other->name, encoder->name_length, encoder->name))
                continue;
            if (other->priority > encoder->priority || (other->priority == encoder->priority && p < ref.plugin))
                return true;
        }
    }
    return false;
}

void add_save_buttons(void) {
    if (ui_node_count() == 0) return;
    i64 container = 0;
    for (i64 i = 0; i < ui_node_count(); i++)
        if (ui_node(i)->element_id == ElementId::SAVE_BUTTONS_CONTAINER) {
            container = i;
            break;
        }
    // Past 255 levels a child's depth no longer fits; the buttons would be orphans.
    if (ui_node(container)->depth == 255) return;
    u8 depth = (u8)(ui_node(container)->depth + 1);
    DynArray *plugins = plugin_list();
    for (i64 p = 1; p < plugins->length && p <= PLUGIN_MAX_COUNT; p++) {
        for (i64 e = 0; e <= PLUGIN_MAX_CODECS; e++) {
            const PluginEncoder *encoder = encoder_at(CodecRef{(u8)p, (u8)e});
            if (!encoder) break;
            if (outranked(CodecRef{(u8)p, (u8)e}, encoder)) continue;
            UiNode *node = insert_node_after(container);
            if (!node) return;
            fill_save_button(node, depth, (u8)p, (u8)e, encoder);
        }
    }
}

static void set_node_text(UiNode *node, Span text) {
    if (node->text) ui_text_set(node->text, text);
    else node->text = ui_text_add(text);
}

void apply_fixed_adjustments(void) {
    for (i64 i = 1; i < ui_node_count(); i++) {
        UiNode *node = ui_node(i);
        switch (node->element_id) {
        case ElementId::PROGRAM_NAME: set_node_text(node, SPAN_LITERAL("Pellimo")); break;
        case ElementId::PROGRAM_VERSION_NUMBER: set_node_text(node, SPAN_LITERAL(PELLIMO_VERSION)); break;
        // Both are shown on demand: the tooltip under the pointer, the
        // warning once the canvas has unsaved changes.
        case ElementId::TOOLTIP:
        case ElementId::NOT_SAVED_WARNING: node->flags_a |= NODE_A_DISABLED; break;
        // The swatch help shows after a rest like any help text; its text
        // follows the swatch under the pointer.
        case ElementId::SWATCH_LIST: node->tooltip = TOOLTIP_KIND_SWATCH; break;
        default: break;
        }
    }
}

struct ToolPanel {
    u8 element_id;
    u8 tool;
};

static const ToolPanel tool_panels[] = {
    {ElementId::BRUSH_SETTINGS, 1},        {ElementId::AIR_BRUSH_SETTINGS, 2},
    {ElementId::ERASER_SETTINGS, 3},       {ElementId::FILL_SETTINGS, 4},
    {ElementId::SELECT_RECT_SETTINGS, 9},  {ElementId::SELECT_OUTLINE_SETTINGS, 10},
    {ElementId::SELECT_FILL_SETTINGS, 11}, {ElementId::GRADIENT_SETTINGS, 5},
    {ElementId::SHAPE_SETTINGS, 13},          {ElementId::TEXT_SETTINGS, 6},
};

void update_tool_panels(u8 current_tool) {
    for (const ToolPanel &panel : tool_panels) {
        UiNode *node = ui_find_node(panel.element_id);
        if (!node) continue;
        u8 hidden = panel.tool == current_tool ? 0 : NODE_A_DISABLED;
        if ((node->flags_a & NODE_A_DISABLED) == hidden) continue;
        node->flags_a = (u8)((node->flags_a & ~NODE_A_DISABLED) | hidden);
        mark_rect_dirty(node->x, node->y, node->w, node->h);
    }
    ui_request_layout();
}

static u16 scaled_u16(u16 value, i32 scale) { return u16(min_i64(i64(value) * scale, UINT16_MAX)); }

// The file's sizes are interface pixels; the tree holds screen pixels.
static void scale_node_sizes(i32 scale) {
    if (scale <= 1) return;
    for (i64 i = 0; i < ui_node_count(); i++) {
        UiNode *node = ui_node(i);
        for (int side = 0; side < 4; side++) {
            node->margin[side] = scaled_u16(node->margin[side], scale);
            node->padding[side] = scaled_u16(node->padding[side], scale);
        }
        node->min_width = i32(clamp_i64(i64(node->min_width) * scale, INT32_MIN, INT32_MAX));
        node->min_height = i32(clamp_i64(i64(node->min_height) * scale, INT32_MIN, INT32_MAX));
    }
}

i32 build_node_tree(char *bytes, i64 length, u8 current_tool) {
    if (!ui_nodes_create(512)) return UI_BUILD_NO_INTERFACE;
    ui_file_parse(bytes, length);
    // Everything after this point assumes a root.
    if (ui_node_count() == 0) return UI_BUILD_NO_INTERFACE;
    link_tree();
    add_save_buttons();
    link_tree();
    scale_node_sizes(ui_scale());
    apply_fixed_adjustments();
    update_tool_panels(current_tool);
    return UI_BUILD_OK;
}

i32 build_interface(u8 current_tool) {
    dirty_list();  // created here so that the first marks of start-up have a home
    CodecRef png = choose_png_decoder();
    if (!png.plugin) {
        log_message("No plug-in offers a PNG decoder; the interface images cannot be read\n");
        return UI_BUILD_NO_PNG_DECODER;
    }
    if (load_interface_assets(png) != 0) return UI_BUILD_NO_INTERFACE;
    FileBuffer file = platform_read_file(data_path(UI_FILE_PATH));
    if (!file.data) {
        log_message("%s is missing or unreadable\n", UI_FILE_PATH);
        return UI_BUILD_NO_INTERFACE;
    }
    i32 result = build_node_tree((char *)file.data, file.size, current_tool);
    file_buffer_free(&file);  // every kept text was copied into the text list
    if (result != UI_BUILD_OK) log_message("%s holds no interface node\n", UI_FILE_PATH);
    return result;
}
