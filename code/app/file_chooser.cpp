// The in-window chooser keeps the path field focused while it is shown, so
// that typing always goes to the path whatever was clicked last; the list
// follows the folder the path names.
#include "app/file_chooser.h"

#include <cstring>

#include "app/canvas_controller.h"
#include "app/document_message.h"
#include "app/file_chooser_entries.h"
#include "app/popup_question.h"
#include "foundation/log.h"
#include "platform/paths.h"
#include "ui/font.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/render.h"
#include "ui/text_field.h"
#include "ui/theme.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

namespace {

// One in-window chooser is run from the global state in chooser. show_file_chooser fills it, lists
// a folder and focuses the path field; from then on text edits arrive by file_chooser_input and
// move the listing and the highlight, while arrows and clicks move the highlight and write the
// entry's path back into the field. accept goes into a folder or ends in finish, which hides the
// pop-up and then calls the callback; cancel hides it and calls nothing. The painters read the
// same state, so a change to it must mark the list dirty.
enum : i64 { RECENT_FOLDER_LIMIT = 4, DOUBLE_CLICK_MICROSECONDS = 450000, MESSAGE_ROOM = 640 };

// Kept from one showing to the next, so the buffers are used again. Texts that must outlast an
// event are copied into these buffers, because the paths are built in the frame arena.
struct Chooser {
    bool shown, save;
    // Set until finish or cancel clears it, also while the pop-up is hidden behind the replace
    // question.
    FileChosen chosen;
    StrBuf extensions;  // NUL after each, an empty one at the end
    // Stands for a null extensions argument, which lists every file; an empty list of extensions
    // would offer none.
    bool every_file;
    ChooserListing listing;
    StrBuf path;       // the field's text
    i64 selected;      // the highlighted entry, -1 for none
    i64 top;           // the first entry drawn
    // An index into the entries, not a row on the screen; -1 when no first click is waiting for a
    // second.
    i64 last_click_row;
    i64 last_click_time;
    StrBuf recent;     // the recent folders, NUL after each
    i64 recent_count;
    StrBuf asked;      // the path whose replace question is up
};

Chooser chooser = {};

Span listed_folder(void) { return strbuf_span(&chooser.listing.folder); }

i64 visible_rows(void) {
    u32 list = ui_find(ElementId::CHOOSER_LIST);
    i64 line = font_bold.line_height;
    // The 4 takes off the margins of 2 at the top and bottom that draw_rows leaves. A height of
    // 204 with lines of 20 gives 10 rows; a list lower than one line gives 0, so callers guard
    // against that.
    return list && line > 0 ? (ui_node(list)->h - 4) / line : 1;
}

// Scrolls no further than needed: with 10 rows and top 0, entry 12 sets top to 3, so entries 3 to
// 12 show. An entry above the top becomes the top one.
void keep_selected_visible(void) {
    i64 rows = visible_rows() > 0 ? visible_rows() : 1;
    if (chooser.selected >= 0 && chooser.selected < chooser.top) chooser.top = chooser.selected;
    if (chooser.selected >= chooser.top + rows) chooser.top = chooser.selected - rows + 1;
    if (chooser.top < 0) chooser.top = 0;
}

void repaint(void) {
    mark_element_dirty(ElementId::CHOOSER_LIST);
    mark_element_dirty(ElementId::INPUT_CHOOSER_PATH);
}

// The field shows the text with the caret at its end.
void show_path(Span text) {
    Span parts[] = {text, Span{0, nullptr}};
    // Copied first, since text may be a span of chooser.path itself, which the next step
    // overwrites.
    Span own = join_path(frame_arena(), parts);
    if (!own.pointer) return;
    strbuf_set_span(&chooser.path, own);
    u32 field = ui_find(ElementId::INPUT_CHOOSER_PATH);
    TextEditor *editor = text_field_editor();
    if (!field || !editor) return;
    if (interaction.focused_field != field) focus_text_field(field, 0);
    text_editor_set(editor, own, TextCursor{i32(own.length), i32(own.length)});
    mark_node_dirty(field);
}

void list_folder(Span folder) {
    if (!chooser_list_folder(&chooser.listing, folder, chooser.every_file ? nullptr : chooser.extensions.data))
        show_document_message(SPAN_LITERAL("Could not list the folder: not enough memory"));
    // Reset after a failure too: an index into the old entries means nothing for the new ones.
    chooser.selected = -1;
    chooser.top = 0;
    repaint();
}

// The folder the typed text names: the part up to its last '/'.
Span typed_folder(Span typed) {
    Span path = chooser_absolute_path(frame_arena(), typed, listed_folder());
    if (!path.pointer) return Span{0, nullptr};
    // A path that ends in '/' is itself the folder: "b/" names folder b, while "b" names only the
    // folder that b would lie in.
    return path.length > 0 && path.pointer[path.length - 1] == '/' ? path : directory_of_path(path);
}

void follow_typed_folder(void) {
    Span folder = typed_folder(strbuf_span(&chooser.path));
    Span listed = listed_folder();
    bool same = folder.length == listed.length && memcmp(folder.pointer, listed.pointer, (size_t)folder.length) == 0;
    // This runs at each edit, so the folder is read again only when the text names another one
    // that exists. While a folder name is half typed the old list stays.
    if (folder.pointer && !same && chooser_is_folder(folder)) list_folder(folder);
}

// The path an entry stands for; ".." is shown as the folder above.
// The entry the typed name stands for, when the name is in the listed folder,
// is highlighted; any other text highlights none.
void highlight_typed_entry(void) {
    Span path = chooser_absolute_path(frame_arena(), strbuf_span(&chooser.path), listed_folder());
    Span folder = path.pointer ? directory_of_path(path) : Span{0, ""};
    Span listed = listed_folder();
    // Cleared before the search, which stops at the first match; when nothing matches, no entry is
    // highlighted.
    chooser.selected = -1;
    if (folder.length == listed.length && memcmp(folder.pointer, listed.pointer, (size_t)folder.length) == 0) {
        Span name = file_name_of_path(path);
        for (i64 k = 0; k < chooser_entry_count(&chooser.listing) && chooser.selected < 0; k++) {
            Span entry = chooser_entry_name(&chooser.listing, k);
            bool same = entry.length == name.length && memcmp(entry.pointer, name.pointer, (size_t)name.length) == 0;
            // An empty name, as in a path that ends in '/', highlights nothing.
            if (name.length && same) chooser.selected = k;
        }
    }
    keep_selected_visible();
    mark_element_dirty(ElementId::CHOOSER_LIST);
}

// A folder's path gets a '/' at its end, so that text typed after it names something inside the
// folder.
Span entry_path(i64 index) {
    Span name = chooser_entry_name(&chooser.listing, index);
    bool folder = chooser_entry_is_folder(&chooser.listing, index);
    Span parts[] = {listed_folder(), name, folder ? SPAN_LITERAL("/") : Span{0, ""}, Span{0, nullptr}};
    Span path = join_path(frame_arena(), parts);
    bool up = name.length == 2 && name.pointer[0] == '.' && name.pointer[1] == '.';
    // With /home/a/ listed, ".." first gives /home/a/../, which is then resolved to /home/.
    return up && path.pointer ? chooser_absolute_path(frame_arena(), path, Span{0, ""}) : path;
}

// Leaves chosen and the path alone, so accept can hide the pop-up for a question and bring it
// back. Hiding also drops the focus, or keys would go on to a field that is not seen.
void set_shown(bool shown) {
    chooser.shown = shown;
    ui_set_node_hidden(ui_find(ElementId::CHOOSER_POPUP), !shown);
    ui_request_layout();
    mark_whole_window_dirty();
    if (!shown && interaction.focused_field) ui_set_focused_field(0);
}

// The callback is taken out of the state and the pop-up hidden before the call, so it runs once
// and may itself open the chooser again, which show_file_chooser refuses while one is shown. path
// may be a span of chooser.asked.
void finish(Span path) {
    FileChosen chosen = chooser.chosen;
    chooser.chosen = nullptr;
    set_shown(false);
    // A press may still be held on a node of the pop-up, which is hidden now.
    ui_cancel_press();
    log_message("chooser: %.*s\n", (int)path.length, path.pointer);
    if (chosen && path.length) chosen(path);
}

void replace_answered(bool yes) {
    if (yes) {
        finish(strbuf_span(&chooser.asked));
        return;
    }
    set_shown(true);
    // Hiding the chooser for the question dropped the focus; show_path gives it back to the field
    // with the old text.
    show_path(strbuf_span(&chooser.path));
}

// The format in what must take a length and a pointer, as "%.*s" does.
void say(const char *what, Span path) {
    char text[MESSAGE_ROOM];
    Span name = file_name_of_path(path);
    i64 n = format_text(text, sizeof text, what, (int)name.length, name.pointer);
    // The count may be larger than the buffer when the name is long, so the span is held to 639
    // bytes.
    show_document_message(Span{n < MESSAGE_ROOM ? n : MESSAGE_ROOM - 1, text});
}

// Enter and the accept button: a folder is gone into, a file chosen; for a
// save an existing file only once replacing it is agreed.
void accept(void) {
    Span typed = strbuf_span(&chooser.path);
    Span path = chooser_absolute_path(frame_arena(), typed, listed_folder());
    if (!path.pointer || path.length == 0) return;
    // Tested before the final '/', so "photos" goes into the folder just as "photos/" does. The
    // slash is added where it is missing, so that the field ends ready for a name.
    if (chooser_is_folder(path)) {
        Span parts[] = {path, path.pointer[path.length - 1] == '/' ? Span{0, ""} : SPAN_LITERAL("/"),
                        Span{0, nullptr}};
        Span folder = join_path(frame_arena(), parts);
        if (!folder.pointer) return;
        list_folder(folder);
        show_path(folder);
        return;
    }
    if (path.pointer[path.length - 1] == '/') {
        // The final '/' is left off, so that file_name_of_path finds the last step to put in the
        // message.
        say("There is no folder %.*s", Span{path.length - 1, path.pointer});
        return;
    }
    bool exists = platform_file_exists(path);
    if (!chooser.save) {
        if (exists) finish(path);
        else say("There is no file %.*s", path);
        return;
    }
    if (!exists) {
        finish(path);
        return;
    }
    // The answer comes in a later event, so the path needs a copy of its own.
    strbuf_set_span(&chooser.asked, path);
    char question[MESSAGE_ROOM];
    Span name = file_name_of_path(path);
    i64 n = format_text(question, sizeof question, "%.*s already exists. Replace it?", (int)name.length, name.pointer);
    // Only the pop-up goes: chosen stays set for replace_answered. If the question cannot be put
    // up, the chooser comes back.
    set_shown(false);
    if (!ask_in_window(Span{n < MESSAGE_ROOM ? n : MESSAGE_ROOM - 1, question}, SPAN_LITERAL("Replace"),
                       SPAN_LITERAL("Cancel"), replace_answered))
        set_shown(true);
}

void cancel(void) {
    chooser.chosen = nullptr;
    log_message("chooser cancelled\n");
    set_shown(false);
    ui_cancel_press();
}

void select_entry(i64 index) {
    i64 count = chooser_entry_count(&chooser.listing);
    if (count == 0) return;
    // Callers may step past either end: with 20 entries, index 25 selects 19 and -3 selects 0.
    chooser.selected = index < 0 ? 0 : index >= count ? count - 1 : index;
    keep_selected_visible();
    Span path = entry_path(chooser.selected);
    if (path.pointer) show_path(path);
    repaint();
}

// The row of a list under the pointer, counted from the first drawn.
i64 row_under_pointer(const UiNode *node) {
    i64 line = font_bold.line_height;
    // The 2 is the top margin of draw_rows. With the node at 10, lines of 20 and the pointer at
    // 50, 38 / 20 gives row 1. A pointer above the first row gives -1.
    i64 y = interaction.pointer_window[1] - node->y - 2;
    return line > 0 && y >= 0 ? y / line : -1;
}

Span recent_folder(i64 index) {
    const char *p = chooser.recent.data;
    // The range check comes before the walk below, which steps over one stored folder for each
    // index and relies on their being there.
    if (!p || index < 0 || index >= chooser.recent_count) return Span{0, ""};
    for (i64 k = 0; k < index; k++) p += strlen(p) + 1;
    return span_from_cstr(p);
}

void list_clicked(const UiNode *node) {
    i64 row = row_under_pointer(node);
    if (row < 0) return;
    i64 index = chooser.top + row;
    // A click below the last entry is ignored here, since select_entry would move it to the last
    // one.
    if (index >= chooser_entry_count(&chooser.listing)) return;
    i64 now = platform_microseconds();
    bool twice = index == chooser.last_click_row && now - chooser.last_click_time < DOUBLE_CLICK_MICROSECONDS;
    // After a double click nothing waits, so a third quick click begins a new pair instead of
    // accepting again.
    chooser.last_click_row = twice ? -1 : index;
    chooser.last_click_time = now;
    // Selecting writes the entry's path into chooser.path, which accept then reads, so it must
    // come first.
    select_entry(index);
    if (twice) accept();
}

void recent_clicked(const UiNode *node) {
    i64 row = row_under_pointer(node);
    // This list does not scroll, so the row is the index. A row of -1 or one past the last folder
    // gives an empty span.
    Span folder = recent_folder(row);
    if (folder.length == 0) return;
    Span parts[] = {folder, Span{0, nullptr}};
    Span own = join_path(frame_arena(), parts);
    if (!own.pointer) return;
    list_folder(own);
    show_path(own);
}

void load_recent_folders(void) {
    Span folders[RECENT_FOLDER_LIMIT];
    chooser.recent_count = chooser_recent_folders(frame_arena(), folders, RECENT_FOLDER_LIMIT);
    strbuf_set_span(&chooser.recent, Span{0, ""});
    for (i64 k = 0; k < chooser.recent_count; k++) {
        // The folders lie in the frame arena, but the list is drawn and clicked later, so they are
        // copied.
        strbuf_append_span(&chooser.recent, folders[k]);
        strbuf_append_byte(&chooser.recent, "");
    }
    // Without a buffer the count must be 0 too, or the list would show rows that have no text.
    if (!chooser.recent.data) chooser.recent_count = 0;
}

void draw_rows(const UiNode *node, Rect clip, i64 count, i64 first, i64 selected, Span (*row_text)(i64, bool *)) {
    Surface *s = widget_surface();
    Rect box = node_rect(node);
    Rect inside = rect_intersect(clip, box);
    fill_rect(s, inside, box, 0xFFFFFFFF);
    draw_outline(s, inside, box, 0x64000000);
    i64 line = font_bold.line_height;
    // Only whole rows are drawn: a height of 50 with lines of 20 has rows at 2 and 22, and a third
    // would end at 62.
    for (i64 k = first, y = node->y + 2; k < count && y + line <= node->y + node->h; k++, y += line) {
        bool folder = false;
        Span text = row_text(k, &folder);
        if (k == selected) fill_rect(s, inside, Rect{node->x + 1, y, node->w - 2, line}, 0xFFB9D3F2);
        TextSize size = draw_text(s, inside, &font_bold, i32(node->x + 6), i32(y), folder ? 1.0f : 0.8f, text);
        // Stored names have no '/', so one is drawn right after the width the name took.
        if (folder) draw_text(s, inside, &font_bold, i32(node->x + 6 + size.width), i32(y), 1.0f, SPAN_LITERAL("/"));
    }
}

Span entry_row(i64 index, bool *folder) {
    *folder = chooser_entry_is_folder(&chooser.listing, index);
    return chooser_entry_name(&chooser.listing, index);
}

Span recent_row(i64 index, bool *folder) {
    *folder = false;
    return recent_folder(index);
}

void draw_list(void *, u32, const UiNode *node, Rect clip) {
    draw_rows(node, clip, chooser_entry_count(&chooser.listing), chooser.top, chooser.selected, entry_row);
}

Span no_recent_row(i64, bool *folder) {
    *folder = false;
    return SPAN_LITERAL("No recent files yet");
}

void draw_recent(void *, u32, const UiNode *node, Rect clip) {
    // The notice is drawn as a single row. A click on it does nothing, because recent_folder finds
    // no folder at a count of 0.
    if (chooser.recent_count == 0) draw_rows(node, clip, 1, 0, -1, no_recent_row);
    else draw_rows(node, clip, chooser.recent_count, 0, -1, recent_row);
}

}  // namespace

bool show_file_chooser(bool save, Span folder, Span name, const char *extensions, FileChosen chosen) {
    if (chooser.shown || !chosen || !ui_find(ElementId::CHOOSER_POPUP)) return false;
    chooser.save = save;
    chooser.chosen = chosen;
    chooser.every_file = extensions == nullptr;
    // The filter must be complete before list_folder below reads it.
    strbuf_set_span(&chooser.extensions, Span{0, ""});
    for (const char *e = extensions; e && *e; e += strlen(e) + 1) {
        strbuf_append_span(&chooser.extensions, span_from_cstr(e));
        strbuf_append_byte(&chooser.extensions, "");
    }
    strbuf_append_byte(&chooser.extensions, "");
    chooser.last_click_row = -1;
    Span start = chooser_absolute_path(frame_arena(), folder.length ? folder : platform_working_directory(),
                                       platform_working_directory());
    // A folder that is gone or cannot be resolved is replaced by the working directory.
    if (!start.pointer || !chooser_is_folder(start)) start = platform_working_directory();
    list_folder(start);
    load_recent_folders();
    set_node_words(ElementId::CHOOSER_TITLE, save ? SPAN_LITERAL("Save as") : SPAN_LITERAL("Open"));
    set_node_words(ElementId::BUTTON_CHOOSER_ACCEPT, save ? SPAN_LITERAL("Save") : SPAN_LITERAL("Open"));
    set_shown(true);
    // The listed folder ends in '/', so a save's name can follow it directly; for an open the
    // field holds the folder alone.
    Span parts[] = {listed_folder(), save ? name : Span{0, ""}, Span{0, nullptr}};
    Span path = join_path(frame_arena(), parts);
    if (path.pointer) show_path(path);
    highlight_typed_entry();
    log_message("chooser shown: %s in %.*s\n", save ? "save" : "open", (int)listed_folder().length,
                listed_folder().pointer);
    return true;
}

bool file_chooser_shown(void) { return chooser.shown; }

bool file_chooser_lets_through(u32 node) {
    if (!chooser.shown) return true;
    u32 popup = ui_find(ElementId::CHOOSER_POPUP);
    // Climbs through the parents until the pop-up is met. Node 0 ends the climb, so a click on no
    // node is refused while the chooser is shown.
    for (u32 n = node; n != 0 && n < ui_node_count(); n = ui_node(n)->parent)
        if (n == popup) return true;
    return false;
}

// Its keys are reported as taken on release and repeat too, so none of these reach the field.
// Enter and Esc act on the first press only, so a held Enter that went into a folder does not
// accept again.
bool file_chooser_key(const InputEvent *e) {
    u16 key = e->key.key;
    bool down = e->key.state == KEY_PRESSED || e->key.state == KEY_REPEATED;
    switch (key) {
    case KEY_ENTER:
        if (e->key.state == KEY_PRESSED) accept();
        return true;
    case KEY_ESC:
        if (e->key.state == KEY_PRESSED) cancel();
        return true;
    case KEY_TAB:
        if (down) {
            Span completed = chooser_complete(frame_arena(), strbuf_span(&chooser.path), listed_folder());
            // show_path stores the completed text in chooser.path, which the next two calls read.
            show_path(completed);
            follow_typed_folder();
            highlight_typed_entry();
        }
        return true;
    case KEY_UP:
    case KEY_DOWN:
    case KEY_PAGE_UP:
    case KEY_PAGE_DOWN: {
        if (!down) return true;
        // A page is one row less than is shown, so one entry stays in sight: 10 rows step by 9.
        i64 step = key == KEY_UP || key == KEY_DOWN ? 1 : (visible_rows() > 1 ? visible_rows() - 1 : 1);
        if (key == KEY_UP || key == KEY_PAGE_UP) step = -step;
        // With nothing highlighted, going down starts at the first entry and going up at the last.
        select_entry(chooser.selected < 0 ? (step > 0 ? 0 : chooser_entry_count(&chooser.listing) - 1)
                                          : chooser.selected + step);
        return true;
    }
    default: break;
    }
    // The field stays focused whatever was clicked; a key typed after a click still types.
    u32 field = ui_find(ElementId::INPUT_CHOOSER_PATH);
    if (field && interaction.focused_field != field) show_path(strbuf_span(&chooser.path));
    return false;
}

bool file_chooser_input(u8 element_id, Span text) {
    if (element_id != ElementId::INPUT_CHOOSER_PATH || !chooser.shown) return false;
    // Only the stored copy is set. Calling show_path here would move the caret to the end while
    // the user edits in the middle.
    strbuf_set_span(&chooser.path, text);
    follow_typed_folder();
    highlight_typed_entry();
    return true;
}

void file_chooser_clicked(u32 node) {
    if (!chooser.shown || node == 0 || node >= ui_node_count()) return;
    const UiNode *n = ui_node(node);
    switch (n->element_id) {
    case ElementId::BUTTON_CHOOSER_ACCEPT: accept(); break;
    case ElementId::BUTTON_CHOOSER_CANCEL: cancel(); break;
    case ElementId::CHOOSER_LIST: list_clicked(n); break;
    case ElementId::CHOOSER_RECENT: recent_clicked(n); break;
    default: break;
    }
    // accept and cancel may have hidden the chooser, and then its field must not take the focus
    // again.
    if (chooser.shown) show_path(strbuf_span(&chooser.path));
}

void file_chooser_wheel(i32 step) {
    // With 30 entries and 10 rows, top goes to 20 at most. Fewer entries than rows make this
    // negative, which is why the check against 0 comes last.
    i64 most = chooser_entry_count(&chooser.listing) - visible_rows();
    chooser.top -= step * 3;
    if (chooser.top > most) chooser.top = most;
    if (chooser.top < 0) chooser.top = 0;
    mark_element_dirty(ElementId::CHOOSER_LIST);
}

// The painters read the global chooser and ignore the pointer they are handed.
void register_file_chooser(void) {
    ui_register_decoration(ElementId::CHOOSER_LIST, draw_list, nullptr);
    ui_register_decoration(ElementId::CHOOSER_RECENT, draw_recent, nullptr);
}
