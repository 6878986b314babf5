// The text tool: a click opens a text box on the canvas, typing shows the text
// anti-aliased in colour 1 over the picture (drawn by the canvas view, not into
// the canvas), and committing makes it a floating selection, so it can still be
// moved and its anchoring is one undo step. Only the part of the text inside
// the canvas (and, while typing, inside the view) is ever rendered.
#pragma once
#include "foundation/image.h"
#include "paint/paint_target.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "ui/text_field.h"

enum : i32 { TEXT_SIZE_MIN = 8, TEXT_SIZE_MAX = 512, TEXT_SIZE_INITIAL = 32 };

struct TextSettings {
    i64 family;  // index into the installed families; -1 before the first look
    i32 size;    // pixels, TEXT_SIZE_MIN ... TEXT_SIZE_MAX
    bool bold, italic;
};

struct TextTool {
    TextSettings settings;
    bool open;           // a text box is being typed into
    i64 x, y;            // its top-left corner, canvas pixels
    TextEditor editor;   // one cursor
    OutlineFace *face;   // for the settings; null until needed or when no font opens
    TextSettings face_settings;  // what face was opened for
    Image preview;       // the rendered text inside preview_rect, canvas byte order
    Rect preview_rect;   // canvas pixels; empty when nothing shows
    Rect rendered_part;  // the part of the canvas the preview was rendered for
    u32 rendered_colour;
    Rect box;            // the text's extent, canvas pixels (at least one line high)
    Rect caret;          // canvas pixels
};

extern TextTool text_tool;

// ---------------------------------------------------------------- layout and rendering

struct TextLayout {
    Rect extent;  // from the box corner: the widest line's advance, all lines' height
    Rect caret;   // where the caret at caret_offset stands
};

// Lays out text from (x, y), lines line_height apart, measuring only what
// needs measuring: lines above or below clip are skipped, a line stops once
// it leaves clip on the right. caret_offset is a byte offset into text.
TextLayout layout_text(OutlineFace *face, Span text, i64 x, i64 y, i64 caret_offset, Rect clip);

// Renders the part of the text inside clip into out (clip's size, colour
// with the glyphs' coverage as alpha, transparent elsewhere). False when clip
// is empty or memory runs out; out is then empty.
bool render_text(OutlineFace *face, Span text, i64 x, i64 y, u32 colour, Rect clip, Image *out);

// ---------------------------------------------------------------- the tool

// Why the tool cannot draw (FreeType or fontconfig missing, no font, a font
// that does not open), in a few words for its panel; empty when it can.
Span text_tool_status(void);
// The family shown in the panel; empty when there is none.
Span text_tool_family_name(void);

// Panel edits: the next or previous family (wrapping), the size (clamped),
// bold and italic. The open text box follows at once.
void text_tool_step_family(PaintTarget *target, i64 step);
void text_tool_set_size(PaintTarget *target, i64 size);
void text_tool_toggle_bold(PaintTarget *target);
void text_tool_toggle_italic(PaintTarget *target);

u32 text_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
// The view moved or colour 1 changed: the preview is rendered again when the
// visible part of the canvas grew past what it covers or its colour is stale.
void text_tool_follow(PaintTarget *target);
// A tool change: the open text is committed.
void text_tool_reset(PaintTarget *target);

// Whether keys and characters go to the text box.
bool text_tool_typing(void);
// A key while typing: editing keys, Enter for a new line, Esc to cancel. False
// for keys the box leaves to the shortcuts.
bool text_tool_key(PaintTarget *target, u16 key, bool ctrl, bool shift);
// One typed UTF-16 code unit; control characters are ignored.
void text_tool_character(PaintTarget *target, u32 unit);
// Pasted or otherwise inserted UTF-8 at the caret (cut to the text limit).
void text_tool_insert(PaintTarget *target, Span utf8);
// Commits the open text: it becomes a floating selection at the box's corner.
// Empty text only closes the box.
u32 text_tool_commit(PaintTarget *target);
// Closes the box without a trace.
void text_tool_cancel(PaintTarget *target);
