// Saving: every generated save button, overwrite-save, the two save
// shortcuts, and a write that fails half-way.
#include "paint/paint_document.h"
#include "documents_fixture.h"

#include <algorithm>

#include "paint/selection_state.h"
#include "paint/tool_state.h"
#include "app/file_commands_names.h"

using SaveTest = DocumentFixture;

// A canvas whose pixels all differ; the transparent corner survives a PNG.
static std::vector<u32> paint_pattern(i64 w, i64 h) {
    // Tests compare against the returned vector. It is a separate copy from the bytes given to the
    // canvas, so painting or saving afterwards cannot change the expected values.
    std::vector<u32> pixels = DocumentFixture::pattern(w, h);
    Image image = {w, h, (u8 *)mem_alloc(pixels.size() * 4), next_power_of_two(pixels.size() * 4), 0, {}};
    memcpy(image.pixels, pixels.data(), pixels.size() * 4);
    // This helper returns a value, so it can only use EXPECT: a failure is recorded and the test
    // runs on. The document is told of the new canvas only after the image is in place.
    EXPECT_EQ(canvas_adopt_image(&g_paint_document.canvas, &image), CANVAS_OK);
    document_canvas_replaced();
    return pixels;
}

// Collects node indices rather than pointers, because save_export_clicked takes an index. The walk
// starts at 1, so 0 is never in the result and callers can use it to mean "not found".
static std::vector<u32> save_buttons(void) {
    std::vector<u32> buttons;
    for (i64 i = 1; i < ui_node_count(); i++)
        if (ui_node(i)->element_id == ElementId::BUTTON_SAVE_EXPORT) buttons.push_back((u32)i);
    return buttons;
}

TEST_F(SaveTest, EverySaveButtonWritesAFileThatDecodesBack) {
    std::vector<u32> pixels = paint_pattern(7, 5);
    std::vector<u32> buttons = save_buttons();
#ifdef PELLIMO_FAST_CODECS
    ASSERT_EQ(buttons.size(), 6u);  // PNG, JPEG, BMP, GIF, WebP and lossy WebP: one button each
#else
    ASSERT_EQ(buttons.size(), 4u);  // the delivered encoder writes PNG, JPEG, BMP and GIF
#endif
    for (u32 n : buttons) {
        u32 value = (u32)ui_node(n)->value;
        // A button's value packs the encoder reference into its two low bytes, lowest byte first:
        // 0x0201 would give CodecRef{1, 2}.
        const PluginEncoder *e = encoder_at(CodecRef{(u8)value, (u8)(value >> 8)});
        // Has to be an ASSERT, since the next line reads through e.
        ASSERT_NE(e, nullptr);
        // Both strings come with a length, so they are built from pointer and length. For PNG the
        // typed name below is out_png and the file expected is out_png.png.
        std::string ext(e->extension, e->extension_length), name(e->name, e->name_length);
        SCOPED_TRACE(name);
        // A name typed without an extension gets the button's.
        std::string chosen = at("out_") + ext, written = chosen + "." + ext;
        // Without the removal the second WebP button could pass on the file left by the first.
        std::remove(written.c_str());  // both WebP buttons write the same name
        // The answer is queued before the click, because the dialog opens and returns inside
        // save_export_clicked.
        headless_script_dialog(DIALOG_OK, chosen.c_str());
        save_export_clicked(n);
        const HeadlessDialogRequest *request = headless_last_dialog();
        EXPECT_TRUE(request->save);
        EXPECT_STREQ(request->extensions, ext.c_str());
        i64 w = 0, h = 0;
        std::vector<u32> back = decode(written, &w, &h);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 5);
        // Every button gets the size check, but only these formats must return the exact pixels.
        // JPEG, for one, changes pixel values when it compresses.
        if (name == "PNG" || name == "WebP" || name == "BMP") {
            EXPECT_EQ(back, pixels);
        }
        // A successful save shows in three places: the window title, the document's path, and the
        // top of the recent list, which therefore has the newest file at index 0.
        EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  out_" + ext + "." + ext);
        EXPECT_EQ(text(strbuf_span(&g_document.path)), written);
        EXPECT_EQ(recent(0), written);
    }
    EXPECT_EQ(canvas(), pixels);  // the encoder's red and blue exchange is undone
}

TEST_F(SaveTest, TheSaveDialogProposesTheDocumentsNameInItsFolder) {
    std::vector<u32> buttons = save_buttons();
    ASSERT_FALSE(buttons.empty());
    headless_script_dialog(DIALOG_OK, "");  // cancelled
    save_export_clicked(buttons[0]);
    // The pointer is fetched once and read again after later dialogs, so it has to refer to one
    // record that each new dialog updates.
    const HeadlessDialogRequest *request = headless_last_dialog();
    EXPECT_STREQ(request->directory, "");
    // Compares just the 14 characters up to and including the dot, so the check holds whichever
    // format the first button has.
    EXPECT_EQ(std::string(request->name).substr(0, 14), "pellimo_image.");
    EXPECT_EQ(title(), "Pellimo  |  0.5.1");
    EXPECT_TRUE(files().empty());

    // GIF keeps 256 colours: CTRL+S does not write over one but opens Save as
    // with PNG proposed, every format offered as Save as offers them.
    std::string cat = at("cat.gif");
    write_bytes(cat, read_bytes(fixture("transparent.gif")));
    open_path(cat);
#ifdef PELLIMO_FAST_CODECS
    const char *every_format = "png,jpg,bmp,gif,webp";
#else
    const char *every_format = "png,jpg,bmp,gif";
#endif
    headless_script_dialog(DIALOG_OK, "");
    save_shortcut();
    // The button's dialog was the first and this is the second, which shows that CTRL+S asked
    // instead of writing straight to cat.gif.
    EXPECT_EQ(request->count, 2);
    EXPECT_STREQ(request->directory, dir.c_str());
    EXPECT_STREQ(request->name, "cat.png");
    EXPECT_STREQ(request->extensions, every_format);
    save_as_shortcut();
    EXPECT_STREQ(request->name, "cat.png");
    EXPECT_STREQ(request->extensions, every_format);
    // Compares bytes, not pixels, so even rewriting the GIF with the same picture would be
    // noticed.
    EXPECT_EQ(read_bytes(cat), read_bytes(fixture("transparent.gif")));

    // The proposed name keeps the file's own case.
    std::string photo = at("PHOTO.JPG");
    // Only the path is set and no PHOTO.JPG is written, as the proposal is made from the name
    // alone. JPEG keeps the name because JPG already fits; PNG swaps the extension but stays in
    // capitals.
    set_document_path(span(photo));
    struct Case {
        const char *button, *proposed;
    };
    for (const Case &c : {Case{"JPEG", "PHOTO.JPG"}, Case{"PNG", "PHOTO.PNG"}}) {
        for (u32 n : buttons) {
            u32 value = (u32)ui_node(n)->value;
            const PluginEncoder *e = encoder_at(CodecRef{(u8)value, (u8)(value >> 8)});
            if (std::string(e->name, e->name_length) != c.button) continue;
            headless_script_dialog(DIALOG_OK, "");
            save_export_clicked(n);
            EXPECT_STREQ(request->name, c.proposed);
        }
    }
}

TEST_F(SaveTest, ThePathAndTheProposalInAFormat) {
    struct Case {
        const char *chosen, *format;
        bool replace_known;
        const char *path;
    };
    // An extension that already fits the format stays as typed, whatever its case, and Jpeg counts
    // as jpg. An unknown one such as .txt is kept and the format's added; a trailing dot is not
    // doubled, and a dot in a folder name does not count. replace_known decides about another
    // format's extension: photo.jpg as png becomes photo.png when true, photo.jpg.png when false.
    static const Case cases[] = {
        {"dir/picture", "png", true, "dir/picture.png"},  {"a.b/picture", "png", true, "a.b/picture.png"},
        {"picture.", "png", true, "picture.png"},         {"picture.PNG", "png", true, "picture.PNG"},
        {"photo.Jpeg", "jpg", true, "photo.Jpeg"},        {"photo.jpg", "png", true, "photo.png"},
        {"photo.jpg", "png", false, "photo.jpg.png"},     {"scan.BMP", "jpg", true, "scan.jpg"},
        {"notes.txt", "png", true, "notes.txt.png"},      {"x.averyveryverylongext", "png", true, "x.averyveryverylongext.png"},
    };
    for (const Case &c : cases) {
        Span path = path_in_format(frame_arena(), span_from_cstr(c.chosen), span_from_cstr(c.format), c.replace_known);
        EXPECT_EQ(std::string(path.pointer, (size_t)path.length), c.path) << c.chosen << " as " << c.format;
    }
    struct Proposal {
        const char *base, *extension, *format, *name;
    };
    // Without a base name pellimo_image is used. A fitting extension keeps its spelling, as in
    // IMG_1.JPEG. A replaced one is in capitals only if the old one was entirely so: JPG gives
    // PNG, but Gif gives png.
    static const Proposal proposals[] = {
        {"", "", "jpg", "pellimo_image.jpg"}, {"cat", "gif", "png", "cat.png"}, {"IMG_1", "JPEG", "jpg", "IMG_1.JPEG"},
        {"IMG_1", "JPG", "png", "IMG_1.PNG"}, {"Shot", "Png", "png", "Shot.Png"}, {"Shot", "Gif", "png", "Shot.png"},
    };
    for (const Proposal &p : proposals) {
        Span name = proposed_name_in_format(frame_arena(), span_from_cstr(p.base), span_from_cstr(p.extension),
                                            span_from_cstr(p.format));
        EXPECT_EQ(std::string(name.pointer, (size_t)name.length), p.name);
    }
}

// A save button's format decides the extension; a name changed that way that
// is already taken is replaced only when the user agrees.
TEST_F(SaveTest, TheButtonsFormatDecidesTheExtension) {
    std::vector<u32> pixels = paint_pattern(4, 3);
    u32 png_button = 0;
    for (u32 n : save_buttons()) {
        u32 value = (u32)ui_node(n)->value;
        const PluginEncoder *e = encoder_at(CodecRef{(u8)value, (u8)(value >> 8)});
        if (std::string(e->name, e->name_length) == "PNG") png_button = n;
    }
    ASSERT_NE(png_button, 0u);
    struct Case {
        const char *typed, *written;
    };
    // Image extensions are replaced, even .tiff, which no button writes. The unknown .notes is
    // treated as part of the name, so .png is added after it.
    const Case cases[] = {
        {"a.jpg", "a.png"}, {"b.JPEG", "b.png"}, {"c.Png", "c.Png"}, {"d.tiff", "d.png"},
        {"e.notes", "e.notes.png"}, {"f.", "f.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        headless_script_dialog(DIALOG_OK, at(c.typed).c_str());
        save_export_clicked(png_button);
        // The first four bytes are the PNG signature, which proves the content is PNG and not
        // merely the name.
        EXPECT_EQ(read_bytes(at(c.written)).substr(0, 4), "\x89PNG");
        // c.Png is written under the very name typed, so that file must exist and is left out of
        // this check.
        if (strcmp(c.typed, c.written) != 0) {
            EXPECT_FALSE(exists(at(c.typed)));
        }
    }
    EXPECT_EQ(headless_last_dialog()->questions, 0);

    // a.png exists now: typing a.jpg again asks before replacing it.
    std::string before = read_bytes(at("a.png"));
    // The changed pixel makes the canvas differ from a.png. Otherwise an unwanted overwrite could
    // produce the same bytes and go unnoticed below.
    canvas_pixels(&g_canvas)[0] = 0xff123456u;
    headless_script_dialog(DIALOG_OK, at("a.jpg").c_str());
    // Answers are used in the order queued: the first goes to the save dialog, this one to the
    // question about replacing a.png.
    headless_script_dialog(DIALOG_NO, "");
    save_export_clicked(png_button);
    EXPECT_EQ(headless_last_dialog()->questions, 1);
    EXPECT_EQ(read_bytes(at("a.png")), before);
    headless_script_dialog(DIALOG_OK, at("a.jpg").c_str());
    headless_script_dialog(DIALOG_YES, "");
    save_export_clicked(png_button);
    EXPECT_EQ(decode(at("a.png"))[0], 0xff123456u);
    EXPECT_FALSE(exists(at("a.jpg")));
}

TEST_F(SaveTest, OverwriteSaveWritesTheDocumentsFileAndClearsTheWarning) {
    std::string path = at("cat.png");
    encode_to(path, 6, 4, pattern(6, 4));
    save_overwrite_clicked(0);  // no file yet: nothing is written anywhere
    // The one file is the cat.png encoded above, so the click added nothing.
    EXPECT_TRUE(files().size() == 1);
    open_path(path);
    canvas_pixels(&g_canvas)[5] = 0xff0000ffu;
    // Writing a pixel directly does not go through a tool, so the flag is set by hand. If it were
    // still clear, the check after the save would prove nothing.
    canvas_set_modified(&g_paint_document.canvas, true);
    std::vector<u32> painted = canvas();
    save_overwrite_clicked(0);
    EXPECT_EQ(decode(path), painted);
    EXPECT_FALSE(g_canvas.modified);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  cat.png");
    EXPECT_EQ(files(), std::vector<std::string>{"cat.png"});  // no temporary file stays
}

TEST_F(SaveTest, SaveShortcutsChooseTheEncoder) {
    std::vector<u32> pixels = paint_pattern(9, 9);
    // CTRL+S without a file asks where, with the PNG encoder.
    headless_script_dialog(DIALOG_OK, at("shot").c_str());
    save_shortcut();
    EXPECT_EQ(decode(at("shot.png")), pixels);
    // CTRL+S again overwrites without asking.
    canvas_pixels(&g_canvas)[3] = 0xffabcdefu;
    save_shortcut();
    EXPECT_EQ(decode(at("shot.png"))[3], 0xffabcdefu);
    // Still the one dialog from the first CTRL+S.
    EXPECT_EQ(headless_last_dialog()->count, 1);

    struct Case {
        const char *typed;
        const char *written;  // null: nothing may be written
        const char *magic;
        const char *message;
    };
    // The typed extension picks the encoder, with PNG as the fallback. Unlike the PNG button,
    // which turns d.tiff into d.png, Save as keeps the typed extension and gives z.tiff.png.
    const Case cases[] = {
        {"x.jpg", "x.jpg", "\xff\xd8", nullptr},
        {"y", "y.png", "\x89PNG", nullptr},
        {"y.", "y.png", "\x89PNG", nullptr},
        {"X.JPG", "X.JPG", "\xff\xd8", nullptr},
        {"z.tiff", "z.tiff.png", "\x89PNG", nullptr},  // no encoder writes TIFF: PNG, named so
        {"no such folder/z.png", nullptr, nullptr, "Could not save z.png: the folder does not exist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears any earlier message, so the readout checked below can only come from this case.
        dismiss_document_message();
        headless_script_dialog(DIALOG_OK, at(c.typed).c_str());
        save_as_shortcut();
        if (c.written) {
            std::string bytes = read_bytes(at(c.written));
            EXPECT_EQ(bytes.substr(0, strlen(c.magic)), c.magic);
            EXPECT_EQ(title(), std::string("Pellimo  |  0.5.1  |  ") + c.written);
        } else {
            EXPECT_EQ(readout(), c.message);
            EXPECT_FALSE(exists(at(c.typed)));
            // A failed save leaves the title on the last file saved, so the failing case has to
            // come right after z.tiff.
            EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  z.tiff.png");
        }
    }
}

// The write stops part-way when the file would pass the size limit. The old
// file must come through whole, the temporary one must go, and the document
// keeps its own path.
TEST_F(SaveTest, AWriteThatFailsPartWayKeepsTheOldFile) {
    std::string document = at("mine.png"), other = at("keep.png");
    encode_to(document, 4, 4, pattern(4, 4));
    write_bytes(other, std::string(100, 'k'));
    open_path(document);
    std::vector<u32> noise = paint_pattern(300, 300);  // far above the limit as a PNG
    // Set after the canvas swap, so that CTRL+S below is sure to aim at mine.png.
    set_document_path(span(document));
    {
        // The braces keep the limit to the two saves. The raw picture is 300 * 300 * 4 = 360000
        // bytes against 4096.
        HeadlessFileSizeLimit limit(4096);
        headless_script_dialog(DIALOG_OK, other.c_str());
        save_as_shortcut();
        save_shortcut();
    }
    // The message is from the second save, CTRL+S. That it names mine.png also shows the failed
    // Save as did not move the document to keep.png.
    EXPECT_EQ(readout(), "Could not save mine.png: the file could not be written");
    EXPECT_EQ(read_bytes(other), std::string(100, 'k'));
    EXPECT_EQ(decode(document), pattern(4, 4));
    EXPECT_EQ(text(strbuf_span(&g_document.path)), document);
    std::vector<std::string> names = files();
    // Sorted so that the check does not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.png", "mine.png"}));
    EXPECT_EQ(canvas(), noise);
}

TEST_F(SaveTest, AFloatingPictureIsSavedWithTheCanvas) {
    std::vector<u32> pixels = paint_pattern(6, 6);
    const u32 red = 0xffff0000u;
    Image floating = {2, 2, (u8 *)mem_alloc(16), 16, 0, {}};
    for (int i = 0; i < 4; i++) ((u32 *)floating.pixels)[i] = red;
    // The selection owns its floating image, so the old one is released before the new one takes
    // its place; the test does not free the new one.
    free_image(&g_paint_document.selection.floating);
    g_paint_document.selection.floating = floating;
    g_paint_document.selection.flags |= SELECTION_FLOATING;
    // The 2 by 2 picture covers columns 3 and 4 of rows 1 and 2, which are indices 9, 10, 15 and
    // 16 of the 6 wide canvas.
    g_paint_document.tools.selection = Rect{3, 1, 2, 2};
    headless_script_dialog(DIALOG_OK, at("with_paste.png").c_str());
    save_as_shortcut();
    for (i64 y : {1, 2})
        for (i64 x : {3, 4}) pixels[(size_t)(y * 6 + x)] = red;
    EXPECT_EQ(decode(at("with_paste.png")), pixels);
    // Saving merges the floating picture into the canvas itself, not just into the file, and ends
    // the floating state.
    EXPECT_EQ(canvas(), pixels);
    EXPECT_FALSE(g_selection.flags & SELECTION_FLOATING);
}
