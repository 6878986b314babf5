// The chooser drawn in the window when the desktop has none: its listing and
// completion on a real folder, and Open and Save as through it with keys.
#include "paint/paint_document.h"
#include "documents_fixture.h"

#include <filesystem>

#include "app/events.h"
#include "app/file_chooser.h"
#include "app/file_chooser_entries.h"
#include "app/popup_question.h"
#include "app/save_prompt.h"
#include "ui/text_field.h"

struct ChooserTest : DocumentFixture {
    void SetUp() override {
        DocumentFixture::SetUp();
        // sub/ and Zeta/ as folders, pictures in two cases and spellings, a
        // text file and a hidden picture that are never listed.
        std::filesystem::create_directory(at("sub"));
        std::filesystem::create_directory(at("Zeta"));
        for (const char *name : {"b.PNG", "a.png", "photo.jpeg", "notes.txt", ".hidden.png", "sub/inner.png"})
            write_bytes(at(name), "x");
    }
    void TearDown() override {
        if (file_chooser_shown()) key(KEY_ESC);
        DocumentFixture::TearDown();
    }
    static void type(const std::string &s) {
        for (unsigned char c : s) {
            InputEvent e = {};
            e.type = EVENT_CHARACTER;
            e.window = g_app.main_window;
            e.character.unit = c;
            handle_input_event(&e);
        }
    }
    // Replaces the field's text, as select-all and typing do.
    static void retype(const std::string &s) {
        text_edit_select_all(text_field_editor());
        type(s);
    }
    static std::string field() { return text(text_field_text()); }
};

TEST_F(ChooserTest, ListsFoldersFirstThenOfferedPicturesByNameWithoutCase) {
    ChooserListing listing = {};
    ASSERT_TRUE(chooser_list_folder(&listing, span(dir), "png\0jpg\0"));
    std::vector<std::string> shown;
    for (i64 k = 0; k < chooser_entry_count(&listing); k++)
        shown.push_back(text(chooser_entry_name(&listing, k)) + (chooser_entry_is_folder(&listing, k) ? "/" : ""));
    EXPECT_EQ(shown, (std::vector<std::string>{"../", "sub/", "Zeta/", "a.png", "b.PNG", "photo.jpeg"}));
    EXPECT_EQ(text(strbuf_span(&listing.folder)), dir + "/");
    // A folder that is not there lists only the way up, and the listing can be used again.
    ASSERT_TRUE(chooser_list_folder(&listing, span(at("missing")), nullptr));
    EXPECT_EQ(chooser_entry_count(&listing), 1);
    // The root has no way up.
    ASSERT_TRUE(chooser_list_folder(&listing, SPAN_LITERAL("/"), nullptr));
    EXPECT_NE(text(chooser_entry_name(&listing, 0)), "..");
    chooser_listing_free(&listing);
}

TEST_F(ChooserTest, TabCompletesAsFarAsTheMatchesAgree) {
    write_bytes(at("photo-2.png"), "x");
    struct Case {
        std::string typed, completed;
    } cases[] = {
        {"su", dir + "/sub/"},                // one folder: its slash too
        {dir + "/a", dir + "/a.png"},         // one file, absolute
        {"pho", dir + "/photo"},              // two agree as far as "photo"
        {"q", dir + "/q"},                    // nothing starts with it
        {"sub/../Ze", dir + "/Zeta/"},        // steps taken out first
        {".h", dir + "/.hidden.png"},         // a dot asks for hidden names
        {"", dir + "/"},                      // many agree on nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(text(chooser_complete(frame_arena(), span(c.typed), span(dir + "/"))), c.completed);
    }
    EXPECT_TRUE(chooser_is_folder(span(at("sub"))));
    EXPECT_TRUE(chooser_is_folder(span(at("sub") + "/")));
    EXPECT_FALSE(chooser_is_folder(span(at("a.png"))));
    EXPECT_TRUE(chooser_is_folder(SPAN_LITERAL("/")));
}

TEST_F(ChooserTest, OpenWithoutADesktopChooserTypesAPathAndEnterOpensIt) {
    std::string picture = at("sub/inner.png");
    encode_to(picture, 4, 3, pattern(4, 3));
    headless_script_dialog(DIALOG_NO_CHOOSER, "");
    open_file_shortcut();
    ASSERT_TRUE(file_chooser_shown());
    // The folder typed is listed as it is typed; Tab completes the name.
    retype(dir + "/sub/in");
    key(KEY_TAB);
    EXPECT_EQ(field(), picture);
    // Keys other than the chooser's do not reach the canvas's shortcuts.
    key('B');
    EXPECT_EQ(field(), picture);
    key(KEY_ENTER);
    EXPECT_FALSE(file_chooser_shown());
    finish_imports();
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  inner.png");

    // A name that is not there keeps the chooser and says so; Esc chooses nothing.
    headless_script_dialog(DIALOG_NO_CHOOSER, "");
    open_file_shortcut();
    retype(dir + "/nothing.png");
    key(KEY_ENTER);
    EXPECT_TRUE(file_chooser_shown());
    EXPECT_NE(readout().find("There is no file nothing.png"), std::string::npos) << readout();
    key(KEY_ESC);
    EXPECT_FALSE(file_chooser_shown());
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  inner.png");
}

TEST_F(ChooserTest, ArrowsWalkTheEntriesAndEnterGoesIntoAFolder) {
    headless_script_dialog(DIALOG_NO_CHOOSER, "");
    open_file_shortcut();
    retype(dir + "/");
    key(KEY_DOWN);
    key(KEY_DOWN);
    EXPECT_EQ(field(), dir + "/sub/");
    key(KEY_ENTER);  // into sub/: the way up, then its one picture
    EXPECT_TRUE(file_chooser_shown());
    key(KEY_DOWN);
    key(KEY_DOWN);
    key(KEY_DOWN);  // already the last
    EXPECT_EQ(field(), dir + "/sub/inner.png");
    key(KEY_UP);  // the way up is shown as the folder above
    EXPECT_EQ(field(), dir + "/");
    // A typed name of the list is highlighted: the arrows go on from it.
    retype(dir + "/b.PNG");
    key(KEY_DOWN);
    EXPECT_EQ(field(), dir + "/photo.jpeg");
}

TEST_F(ChooserTest, SaveAsWritesTheTypedNameAndAsksBeforeReplacing) {
    headless_script_dialog(DIALOG_NO_CHOOSER, "");
    save_as_shortcut();
    ASSERT_TRUE(file_chooser_shown());
    EXPECT_EQ(file_name_of_path(text_field_text()).length, (i64)strlen("pellimo_image.png"));
    retype(at("drawing"));
    key(KEY_ENTER);
    EXPECT_FALSE(file_chooser_shown());
    EXPECT_FALSE(decode(at("drawing.png")).empty());

    // The same name again: the question comes up in the window; No goes back
    // to the chooser, Replace writes.
    write_bytes(at("drawing.png"), "old");
    headless_script_dialog(DIALOG_NO_CHOOSER, "");
    save_as_shortcut();
    EXPECT_EQ(field(), at("drawing.png"));
    key(KEY_ENTER);
    ASSERT_TRUE(question_shown());
    key(KEY_ESC);
    EXPECT_TRUE(file_chooser_shown());
    EXPECT_EQ(read_bytes(at("drawing.png")), "old");
    key(KEY_ENTER);
    ASSERT_TRUE(question_shown());
    key(KEY_ENTER);
    EXPECT_FALSE(file_chooser_shown());
    EXPECT_FALSE(decode(at("drawing.png")).empty());
}

TEST_F(ChooserTest, ANameTheFormatChangedIsAskedAboutInTheWindow) {
    // "old" becomes old.png, which exists: the dialog programs are missing
    // too, so the window asks.
    write_bytes(at("old.png"), "old");
    headless_script_dialog(DIALOG_NO_CHOOSER, "");
    headless_script_dialog(DIALOG_NO_CHOOSER, "");  // the question
    save_as_shortcut();
    retype(at("old"));
    key(KEY_ENTER);
    ASSERT_TRUE(question_shown());
    key(KEY_ESC);
    EXPECT_EQ(read_bytes(at("old.png")), "old");
}

TEST_F(ChooserTest, RecentFoldersComeOnceEachMostRecentFirst) {
    recent_files_load_text(span("/p/a.png\n/q/b.png\n/p/c.png\n/r/d.png\n/s/e.png\n/t/f.png\n"));
    Span folders[4];
    i64 n = chooser_recent_folders(frame_arena(), folders, 4);
    std::vector<std::string> got;
    for (i64 k = 0; k < n; k++) got.push_back(text(folders[k]));
    EXPECT_EQ(got, (std::vector<std::string>{"/p/", "/q/", "/r/", "/s/"}));
}

TEST_F(ChooserTest, SavingFromTheUnsavedPromptGoesOnOnceTheChooserSaved) {
    canvas_set_modified(&g_paint_document.canvas, true);
    headless_script_dialog(DIALOG_NO_CHOOSER, "");  // the save
    headless_script_dialog(DIALOG_NO_CHOOSER, "");  // the open that waited
    open_file_shortcut();
    ASSERT_TRUE(save_prompt_shown());
    key(KEY_ENTER);
    ASSERT_TRUE(file_chooser_shown());
    retype(at("kept"));
    key(KEY_ENTER);
    EXPECT_FALSE(decode(at("kept.png")).empty());
    // The open goes on in a chooser of its own.
    EXPECT_TRUE(file_chooser_shown());
    EXPECT_EQ(headless_last_dialog()->save, false);
    key(KEY_ESC);

    // A cancelled save chooser drops the open; a later save does not bring it back.
    canvas_set_modified(&g_paint_document.canvas, true);
    headless_script_dialog(DIALOG_NO_CHOOSER, "");
    save_as_shortcut();
    key(KEY_ESC);
    headless_script_dialog(DIALOG_OK, at("again.png").c_str());
    save_as_shortcut();
    EXPECT_FALSE(file_chooser_shown());
    EXPECT_TRUE(exists(at("again.png")));
    EXPECT_EQ(headless_last_dialog()->save, true);
}
