// The editor's rules on plain strings: moving, deleting, typing over a
// selection, cursor merging, code units to UTF-8 and character indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/text_field.h"

namespace {

// Runs each editing operation on a real TextEditor and compares the resulting bytes and (anchor,
// caret) pairs with written-out values. The Editor wrapper loads the text and swaps in the cursor
// list of the case, the operation changes both in place, and text_of and cursors() read the state
// back as standard types. Cursor positions are byte offsets, so a two-byte character moves a caret
// by two. The tables at the end feed helpers that need no editor: code units to UTF-8, byte offset
// to character index, and the digit run around an offset.
std::string text_of(const TextEditor &e) { return std::string(e.text.data, size_t(e.text.length)); }

// Owns one TextEditor for the length of a scope. The destructor frees it, so a test that leaves
// early through an ASSERT still releases it.
struct Editor {
    TextEditor e;
    Editor(const std::string &text, std::vector<TextCursor> cursors) {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and a
        // constructor cannot contain that return.
        EXPECT_TRUE(text_editor_create(&e));
        EXPECT_TRUE(text_editor_set(&e, Span{i64(text.size()), text.data()}, TextCursor{0, 0}));
        // The set call is handed a cursor at 0. Emptying the list leaves exactly the cursors of
        // the case, which may be none at all, and keeps them unsorted and unmerged as written.
        e.cursors.length = 0;
        for (TextCursor c : cursors) dynarray_push(&e.cursors, sizeof c, &c);
    }
    ~Editor() { text_editor_free(&e); }
    // Gives the cursors in list order, which need not be text order. Pairs are used because they
    // compare with == and gtest can print them.
    std::vector<std::pair<i32, i32>> cursors() const {
        std::vector<std::pair<i32, i32>> out;
        for (i64 k = 0; k < text_cursor_count(&e); k++) {
            const TextCursor *c = text_cursor(&e, k);
            out.push_back({c->anchor, c->caret});
        }
        return out;
    }
};

using Op = void (*)(TextEditor *);

// One row: text and cursor before, the operation, text and cursor after. Cursors are {anchor,
// caret}, so {3, 1} is a backward selection of bytes 1 and 2 with the caret at its left end.
struct OpCase {
    const char *what;
    const char *text;
    TextCursor start;
    Op op;
    const char *want_text;
    TextCursor want;
};

// A named function because two rows share it, one with a selection and one with a bare caret.
void type_7(TextEditor *e) { text_edit_insert(e, SPAN_LITERAL("7")); }

// The flags of text_edit_delete are forward and by word; those of text_edit_move are forward, by
// word and extend the selection. Ctrl+Backspace on "10,20" at 5 removes bytes 3 and 4 and stops
// after the comma, at 3. Shift+Left on a digit followed by a three-byte character goes from 4 to
// 1, past two continuation bytes to the lead byte.
const OpCase op_cases[] = {
    {"Ctrl+Backspace removes the last number, keeps the comma", "10,20", {5, 5},
     [](TextEditor *e) { text_edit_delete(e, false, true); }, "10,", {3, 3}},
    {"Ctrl+Delete removes up to the next separator", "10,20", {0, 0},
     [](TextEditor *e) { text_edit_delete(e, true, true); }, ",20", {0, 0}},
    {"Backspace takes a whole two-byte character", "a\xC3\xA9", {3, 3},
     [](TextEditor *e) { text_edit_delete(e, false, false); }, "a", {1, 1}},
    {"Delete takes a whole three-byte character", "\xE2\x82\xAC" "1", {0, 0},
     [](TextEditor *e) { text_edit_delete(e, true, false); }, "1", {0, 0}},
    {"Backspace at the start does nothing", "12", {0, 0},
     [](TextEditor *e) { text_edit_delete(e, false, false); }, "12", {0, 0}},
    {"Delete at the end does nothing", "12", {2, 2},
     [](TextEditor *e) { text_edit_delete(e, true, true); }, "12", {2, 2}},
    {"Backspace with a selection deletes only the selection", "12345", {3, 1},
     [](TextEditor *e) { text_edit_delete(e, false, true); }, "145", {1, 1}},
    {"typing replaces the selection", "128", {0, 3}, type_7, "7", {1, 1}},
    {"typing inserts at the caret", "128", {1, 1}, type_7, "1728", {2, 2}},
    {"Left collapses a selection at its left end", "12345", {3, 1},
     [](TextEditor *e) { text_edit_move(e, false, false, false); }, "12345", {1, 1}},
    {"Right collapses a selection at its right end", "12345", {3, 1},
     [](TextEditor *e) { text_edit_move(e, true, false, false); }, "12345", {3, 3}},
    {"Shift+Right extends over a whole character", "\xC3\xA9" "1", {0, 0},
     [](TextEditor *e) { text_edit_move(e, true, false, true); }, "\xC3\xA9" "1", {0, 2}},
    {"Shift+Left steps back over continuation bytes", "1\xE2\x82\xAC", {4, 4},
     [](TextEditor *e) { text_edit_move(e, false, false, true); }, "1\xE2\x82\xAC", {4, 1}},
    {"Ctrl+Left stops just after the previous separator", "255,128,0", {7, 7},
     [](TextEditor *e) { text_edit_move(e, false, true, false); }, "255,128,0", {4, 4}},
    {"Ctrl+Right stops on the next separator", "255,128,0", {0, 0},
     [](TextEditor *e) { text_edit_move(e, true, true, false); }, "255,128,0", {3, 3}},
    {"Right at the end stays at the end", "12", {2, 2},
     [](TextEditor *e) { text_edit_move(e, true, true, false); }, "12", {2, 2}},
    {"a truncated character ends with the text", "1\xF0\x9F", {1, 1},
     [](TextEditor *e) { text_edit_move(e, true, false, false); }, "1\xF0\x9F", {3, 3}},
    {"Shift+Home keeps the anchor and selects to the start", "12345", {2, 2},
     [](TextEditor *e) { text_edit_home(e, true); }, "12345", {2, 0}},
    {"Shift+End keeps the anchor and selects to the end", "12345", {3, 1},
     [](TextEditor *e) { text_edit_end(e, true); }, "12345", {3, 5}},
    {"Home", "12345", {3, 1}, [](TextEditor *e) { text_edit_home(e, false); }, "12345", {0, 0}},
    {"End", "12345", {3, 1}, [](TextEditor *e) { text_edit_end(e, false); }, "12345", {5, 5}},
    {"select all", "12345", {2, 2}, text_edit_select_all, "12345", {0, 5}},
};

TEST(TextEdit, OperationsOnOneCursor) {
    for (const OpCase &c : op_cases) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.what);
        Editor ed(c.text, {c.start});
        c.op(&ed.e);
        EXPECT_EQ(text_of(ed.e), c.want_text);
        EXPECT_EQ(ed.cursors(), (std::vector<std::pair<i32, i32>>{{c.want.anchor, c.want.caret}}));
    }
}

// Shift+Home turns {2, 2} into {2, 0}. A plain Right then only drops the selection at its right
// end, 2; it does not also step on to 3 or move from the caret at 0.
TEST(TextEdit, ShiftHomeThenRightCollapsesAtTheRightEnd) {
    Editor ed("12345", {{2, 2}});
    text_edit_home(&ed.e, true);
    text_edit_move(&ed.e, true, false, false);
    EXPECT_EQ(ed.cursors(), (std::vector<std::pair<i32, i32>>{{2, 2}}));
}

// An empty cursor list is a legal state: the calls must leave the text alone and must not create a
// cursor.
TEST(TextEdit, MovesAndDeletesDoNothingWithoutACursor) {
    Editor ed("12", {});
    text_edit_delete(&ed.e, false, false);
    text_edit_home(&ed.e, false);
    text_edit_end(&ed.e, true);
    text_edit_move(&ed.e, true, false, false);
    EXPECT_EQ(text_of(ed.e), "12");
    EXPECT_EQ(text_cursor_count(&ed.e), 0);
}

// A merged cursor covers the union of both ranges and points the way the earlier one in the list
// did: {2, 0} with {1, 3} covers 0 to 3 and stays backward, so it becomes {3, 0}.
TEST(TextEdit, MergingKeepsTheFirstCursorsDirection) {
    using Cursors = std::vector<std::pair<i32, i32>>;
    struct Case {
        const char *what;
        std::vector<TextCursor> in;
        Cursors want;
    };
    // In the restart row {0, 1} first passes {5, 6} without touching it, then joins {1, 5} to make
    // {0, 5}; only a new scan finds that this now touches {5, 6}. In the last row the merge frees
    // slot 1 and {4, 5} moves there from the end, so the result order is not the input order.
    const Case cases[] = {
        {"touching ranges merge", {{0, 2}, {2, 4}}, {{0, 4}}},
        {"a backward cursor stays backward", {{2, 0}, {1, 3}}, {{3, 0}}},
        {"disjoint ranges stay apart", {{0, 1}, {3, 4}}, {{0, 1}, {3, 4}}},
        {"equal carets merge", {{1, 1}, {1, 1}}, {{1, 1}}},
        {"the scan restarts after each merge", {{0, 1}, {5, 6}, {1, 5}}, {{0, 6}}},
        {"the last cursor fills the removed slot", {{0, 1}, {1, 2}, {7, 8}, {4, 5}}, {{0, 2}, {4, 5}, {7, 8}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Editor ed("0123456789", c.in);
        text_edit_merge_cursors(&ed.e);
        Cursors got = ed.cursors();
        EXPECT_EQ(got, c.want);
    }
}

// Text put in at one cursor must shift the cursors behind it. "XY" at 1 moves the second caret
// from 3 to 5, and its own insertion then leaves it at 7.
TEST(TextEdit, InsertingAtSeveralCursorsShiftsTheLaterOnes) {
    Editor ed("abcd", {{1, 1}, {3, 3}});
    text_edit_insert(&ed.e, SPAN_LITERAL("XY"));
    EXPECT_EQ(text_of(ed.e), "aXYbcXYd");
    EXPECT_EQ(ed.cursors(), (std::vector<std::pair<i32, i32>>{{3, 3}, {7, 7}}));

    // Inserting nothing still deletes the selections. The list is out of text order here: removing
    // "e" leaves the first caret at 4, and removing "bc" before it pulls that caret back to 2.
    Editor sel("abcdef", {{4, 5}, {1, 3}});
    text_edit_insert(&sel.e, Span{0, ""});
    EXPECT_EQ(text_of(sel.e), "adf");
    EXPECT_EQ(sel.cursors(), (std::vector<std::pair<i32, i32>>{{2, 2}, {1, 1}}));
}

// The backward selection {8, 6} gives "67", {1, 3} gives "12", and the bare caret adds nothing. No
// separator goes between the pieces.
TEST(TextEdit, SelectedBytesAreJoinedInListOrder) {
    Editor ed("0123456789", {{8, 6}, {1, 3}, {5, 5}});
    StrBuf out = strbuf_create(8);
    text_edit_selected_bytes(&ed.e, &out);
    EXPECT_EQ(std::string(out.data, size_t(out.length)), "6712");
    strbuf_free(&out);
}

// An insertion is cut to the whole characters that still fit. With one byte free, a two-byte
// character is dropped entirely, while "23" loses only its "3" and the caret stops at 1, behind
// the byte that went in.
TEST(TextEdit, TextNeverGrowsPastItsLimitNorSplitsACharacter) {
    std::string big(size_t(TEXT_EDIT_MAX_BYTES) - 1, '1');
    Editor ed(big, {{0, 0}});
    text_edit_insert(&ed.e, SPAN_LITERAL("\xC3\xA9"));  // two bytes, one left: nothing fits
    EXPECT_EQ(ed.e.text.length, TEXT_EDIT_MAX_BYTES - 1);
    text_edit_insert(&ed.e, SPAN_LITERAL("23"));
    EXPECT_EQ(ed.e.text.length, TEXT_EDIT_MAX_BYTES);
    EXPECT_EQ(ed.e.text.data[0], '2');
    EXPECT_EQ(ed.cursors(), (std::vector<std::pair<i32, i32>>{{1, 1}}));
}

TEST(TextEdit, CodeUnitsBecomeUtf8) {
    struct Case {
        const char *what;
        std::vector<u32> units;
        std::string want;
    };
    const Case cases[] = {
        {"zero is nothing", {0}, ""},
        {"ASCII", {'7'}, "7"},
        {"U+00E9 is two bytes", {0xE9}, "\xC3\xA9"},
        {"U+07FF, the last two-byte one", {0x7FF}, "\xDF\xBF"},
        {"U+0800, the first three-byte one", {0x800}, "\xE0\xA0\x80"},
        {"U+20AC", {0x20AC}, "\xE2\x82\xAC"},
        {"a surrogate pair is one four-byte character", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"a lone low surrogate", {0xDC00}, "\xEF\xBF\xBD"},
        {"a high surrogate without its partner", {0xD800, 'a'}, "\xEF\xBF\xBD" "a"},
        {"two high surrogates, then a low", {0xD800, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"past U+10FFFF is nothing", {0x110000}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Carries a high surrogate from one call to the next, so it must start at zero for each
        // case and outlive the inner loop.
        u32 pending = 0;
        std::string got;
        for (u32 unit : c.units) {
            char out[8];
            i64 n = utf8_from_code_unit(unit, &pending, out);
            // One call can owe two results: the three-byte replacement for an unpaired high
            // surrogate and then the current character. The eight-byte buffer has to hold both.
            ASSERT_LE(n, 7);
            got.append(out, size_t(n));
        }
        EXPECT_EQ(got, c.want);
    }
}

// The index is the number of characters that start before the offset. Offset 2 inside the two-byte
// character of the third text therefore counts both "a" and that character, and an offset past the
// end counts the whole text.
TEST(TextEdit, CharacterIndexOfByteOffsets) {
    struct Case {
        const char *text;
        i64 offset;
        i64 want;
    };
    const Case cases[] = {
        {"", 0, 0},          {"abc", 0, 0},         {"abc", 2, 2},
        {"abc", 9, 3},       {"a\xC3\xA9" "b", 3, 2}, {"a\xC3\xA9" "b", 2, 2},  // inside the é: its cell
        {"a\xC3\xA9" "b", 4, 3}, {"\x80\x80", 2, 2},  // stray continuation bytes count one each
        {"\xFF" "abc", 4, 1},                          // 0xFF announces eight bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.offset));
        EXPECT_EQ(character_index(span_from_cstr(c.text), c.offset), c.want);
    }
}

// The run comes back with its start as anchor and its end as caret, ready to be used as a
// selection. The digits at the offset win, then those just before it, then the next ones: ",,12"
// at 0 has nothing before it and gives {2, 4}. An offset of 99 acts as the end of the text.
TEST(TextEdit, DigitRunAtAnOffset) {
    struct Case {
        const char *text;
        i64 offset;
        TextCursor want;
    };
    const Case cases[] = {
        {"255,128,0", 4, {4, 7}},  {"255,128,0", 6, {4, 7}}, {"255,128,0", 3, {0, 3}},  // comma: the digit before
        {"255,128,0", 99, {8, 9}}, {",,12", 0, {2, 4}},     {"#ff", 1, {0, 3}},        // no digit: all of it
        {"", 0, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.offset));
        TextCursor got = digit_run_at(span_from_cstr(c.text), c.offset);
        EXPECT_EQ(got.anchor, c.want.anchor);
        EXPECT_EQ(got.caret, c.want.caret);
    }
}

}  // namespace
