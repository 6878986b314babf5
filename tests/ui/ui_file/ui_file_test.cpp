// The interface file: lines, depth, comments and quotes, keys and their value
// syntaxes, and the tree linking over the result.
#include "ui_fixture.h"

using UiFile = UiFixture;

// A line may be at most one level deeper than the last node kept. After the button at depth 1, a
// line at depth 3 is dropped, while the next one at depth 2 becomes the button's child and takes
// number 2.
TEST_F(UiFile, LinesDepthsCommentsAndQuotes) {
    const std::string file =
        "# a comment line\n"
        "class:NONE\n"                             // 0 root
        "\tclass:BUTTON, text:\"Save, now\"\n"     // 1
        "\t\t\tclass:BUTTON, text:skipped\n"       // too deep: no node
        "\t\ttext:a#b\n"                           // 2 child of 1, cut at the comment
        "\t   \r\n"                                // empty after trimming
        "\t\t# indented comment\n"
        "\ttext:\"x # not a comment\ny\" # but this is\n"  // 3: the quote runs across the line feed
        "\t  class:TOGGLE   \t\r\n"                // 4: leading spaces after the tab do not count
        "\ttext:\"open";                           // 5: the file ends inside the quote
    // Ten lines are written, two of them inside one quote; comments, the blank line and the line
    // that is too deep take no number.
    EXPECT_EQ(parse(file), 6);
    ASSERT_EQ(ui_node_count(), 6);
    EXPECT_EQ(ui_node(1)->node_class, NodeClass::BUTTON);
    EXPECT_EQ(text_of(1), "Save, now");
    EXPECT_EQ(text_of(2), "a");
    EXPECT_EQ(ui_node(2)->depth, 2);
    EXPECT_EQ(ui_node(2)->parent, 1u);
    // Inside quotes neither "#" nor a line feed ends the value; the comment starts only after the
    // closing quote.
    EXPECT_EQ(text_of(3), "x # not a comment\ny");
    EXPECT_EQ(ui_node(4)->node_class, NodeClass::TOGGLE);
    EXPECT_EQ(ui_node(4)->depth, 1);
    EXPECT_EQ(ui_node(5)->text, 0);  // the unclosed quote is a Wss error: the pair is lost
    EXPECT_NE(log.find("expected end of quoted value"), std::string::npos) << log;
}

TEST_F(UiFile, SkippedLevelAttachesTheNextLineToThePreviousNode) {
    // A skipped line does not move the depth the next line is compared with.
    parse("a\n\t\tb\n\tc\n\t\td\n");
    // "b" is dropped because depth 2 may not follow depth 0. "c" becomes node 1 and "d" node 2, so
    // the numbers have no gap where the skipped line was.
    ASSERT_EQ(ui_node_count(), 3);
    EXPECT_EQ(ui_node(1)->parent, 0u);
    EXPECT_EQ(ui_node(2)->parent, 1u);
    EXPECT_EQ(ui_node(2)->depth, 2);
}

// The first line is checked as if a node at depth 0 stood before it, so depth 1 passes and depth 2
// does not. Node 0 then keeps depth 1 and still acts as the root of what follows.
TEST_F(UiFile, FirstLineMayHaveDepthOneButNotTwo) {
    parse("\t\tlost\n\troot\n\t\tchild\n");
    ASSERT_EQ(ui_node_count(), 2);
    EXPECT_EQ(ui_node(0)->depth, 1);
    EXPECT_EQ(ui_node(1)->parent, 0u);
    EXPECT_TRUE(ui_node(0)->flags_b & NODE_B_HAS_CHILDREN);
}

TEST_F(UiFile, TreeLinksAndElementIndex) {
    parse("r\n"
          "\ttype:CANVAS\n"        // 1
          "\t\ttype:TOOLTIP\n"     // 2
          "\t\tclass:BUTTON\n"     // 3
          "\ttype:CANVAS\n"        // 4: the index keeps the first
          "\ttype:0\n"             // 5
          "\ttype:CANVASX\n"       // 6
          "after_the_root\n"       // 7: outside the root's subtree
          "\ttype:SWATCH_LIST\n"); // 8
    ASSERT_EQ(ui_node_count(), 9);
    EXPECT_EQ(ui_find(ElementId::CANVAS), 1u);
    // Siblings are linked by depth and not by position: nodes 2 and 3 lie between these two but
    // belong to node 1.
    EXPECT_EQ(ui_node(1)->next_sibling, 4u);
    EXPECT_EQ(ui_node(4)->previous_sibling, 1u);
    EXPECT_EQ(ui_node(2)->next_sibling, 3u);
    EXPECT_EQ(ui_node(3)->previous_sibling, 2u);
    EXPECT_EQ(ui_node(3)->parent, 1u);
    EXPECT_TRUE(ui_node(1)->flags_b & NODE_B_HAS_CHILDREN);
    EXPECT_FALSE(ui_node(3)->flags_b & NODE_B_HAS_CHILDREN);
    EXPECT_EQ(ui_node(5)->element_id, 0);
    // A name has to match in full. "CANVASX" merely begins with a known one and gives 0, as the
    // number does in the line before.
    EXPECT_EQ(ui_node(6)->element_id, 0);
    // The last child of the root: the next line is back at depth 0, so the sibling chain ends here
    // with 0.
    EXPECT_EQ(ui_node(6)->next_sibling, 0u);
    EXPECT_EQ(ui_node(7)->parent, 0u);  // never linked
    EXPECT_EQ(ui_node(8)->parent, 0u);
    EXPECT_EQ(ui_find(ElementId::SWATCH_LIST), 8u);  // still indexed
}

// The expected node numbers follow the lines of the text, with the root as 0. Nodes 2 and 3 set
// many keys at once and are compared with the whole flag word, so a stray bit fails too.
TEST_F(UiFile, KeysSetFieldsAndFlags) {
    parse("r\n"
          "\tclass:INPUT, icon:PLUS, value:-1_000, w:12ab, h:7, generic_margin, button_pad\n"
          "\tstretch:xr, center_content:h, center_on_row, break_before, floating, disabled\n"
          "\tsolo, reset_tooltip, no_text_fade, keep_largest, mouse_pass_through:group, box_margin, input_pad\n"
          "\tmouse_pass_through:self, stretch:wy, center_content:w, icon_button_pad\n"
          "\tvalue:, w, h:, class:NOPE, icon:NOPE, mouse_pass_through:groups, unknown:1\n"
          "\tclass:CANVAS, class:BUTTON, disabled:yes\n"
          "\ttext:\"\", tooltip:\"\"\n");
    ASSERT_EQ(ui_node_count(), 8);
    const UiNode *a = ui_node(1);
    EXPECT_EQ(a->node_class, NodeClass::INPUT);
    EXPECT_EQ(a->icon, IconName::PLUS);
    EXPECT_EQ(a->value, -1000);
    EXPECT_EQ(a->min_width, 12);
    EXPECT_EQ(a->min_height, 7);
    EXPECT_EQ(a->margin[SIDE_TOP] + a->margin[SIDE_BOTTOM] + a->margin[SIDE_LEFT] + a->margin[SIDE_RIGHT], 8);
    EXPECT_EQ(a->padding[SIDE_TOP], 5);
    EXPECT_EQ(a->padding[SIDE_RIGHT], 10);
    // A class that takes input clears the passive flag. Nodes 2 to 4 name no class and keep it.
    EXPECT_FALSE(a->flags_a & NODE_A_PASSIVE);

    // The value of stretch is read letter by letter: "x" sets the horizontal flag and "r" the one
    // that fills the row.
    EXPECT_EQ(ui_node(2)->flags_b, NODE_B_STRETCH_X | NODE_B_FILL_ROW | NODE_B_CENTER_ON_ROW | NODE_B_BREAK_BEFORE);
    EXPECT_EQ(ui_node(2)->flags_a, NODE_A_CENTER_Y | NODE_A_FLOATING | NODE_A_DISABLED | NODE_A_PASSIVE);
    // "solo" stands for a break on both sides, before and after the node.
    EXPECT_EQ(ui_node(3)->flags_b, NODE_B_BREAK_BEFORE | NODE_B_BREAK_AFTER | NODE_B_KEEP_LARGEST);
    EXPECT_EQ(ui_node(3)->flags_a, NODE_A_RESET_TOOLTIP | NODE_A_PASS_THROUGH_GROUP | NODE_A_PASSIVE);
    EXPECT_EQ(ui_node(3)->margin[SIDE_LEFT], 8);
    EXPECT_EQ(ui_node(3)->padding[SIDE_LEFT], 7);
    EXPECT_EQ(ui_node(3)->padding[SIDE_TOP], 5);
    EXPECT_EQ(ui_node(4)->flags_a, NODE_A_PASS_THROUGH_SELF | NODE_A_CENTER_X | NODE_A_PASSIVE);
    // "w" means the same as "x" here, so "wy" stretches in both directions.
    EXPECT_EQ(ui_node(4)->flags_b, NODE_B_STRETCH_X | NODE_B_STRETCH_Y);
    EXPECT_EQ(ui_node(4)->padding[SIDE_BOTTOM], 4);

    // `value:` is a Wss error: the line keeps nothing after it.
    const UiNode *e = ui_node(5);
    EXPECT_EQ(e->value, 0);
    EXPECT_EQ(e->node_class, 0);
    EXPECT_NE(log.find("expected start of value after ':'"), std::string::npos);

    EXPECT_EQ(ui_node(6)->node_class, NodeClass::BUTTON);  // the later key wins
    EXPECT_TRUE(ui_node(6)->flags_a & NODE_A_DISABLED);      // flags ignore a value
    EXPECT_FALSE(ui_node(6)->flags_a & NODE_A_PASSIVE);
    // An empty text or tooltip adds no entry to its list; the field stays 0, the same as when the
    // key is missing.
    EXPECT_EQ(ui_node(7)->text, 0);
    EXPECT_EQ(ui_node(7)->tooltip, 0);
}

TEST(UiFileSyntax, Integers) {
    struct Case {
        const char *text;
        i32 value;
    };
    // Underscores are skipped, one leading minus is accepted, and reading stops at the first other
    // character, so "12ab" is 12 and "--3" is 0. Large values wrap: 4294967297 is 2^32 + 1 and
    // leaves 1, and 2147483648 is 2^31, which becomes INT32_MIN.
    const Case cases[] = {
        {"-1_000", -1000}, {"12ab", 12}, {"", 0}, {"-", 0}, {"x5", 0}, {"1_2_3", 123},
        {"4294967297", 1},  // kept in 32 bits
        {"2147483648", INT32_MIN}, {"-2147483648", INT32_MIN}, {"--3", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(ui_parse_integer(span_from_cstr(c.text)), c.value) << c.text;
}

TEST(UiFileSyntax, SideLists) {
    struct Case {
        const char *text;
        u16 start[4];
        u16 sides[4];  // top, bottom, left, right
    };
    // Letters collect sides and the next number is given to them; a number with no side before it
    // goes to all four. In "x7,d-8" the "x" names no side, so 7 goes everywhere, then "d" sets the
    // bottom to 8 with the minus ignored. In "1 2" the first number stands. Sides without a number
    // keep their start value, as "d" does in "u9 d".
    const Case cases[] = {
        {"4", {0, 0, 0, 0}, {4, 4, 4, 4}},
        {"lr 6 ud 2", {0, 0, 0, 0}, {2, 2, 6, 6}},
        {"u 3", {0, 0, 0, 0}, {3, 0, 0, 0}},
        {"lr 6", {9, 9, 9, 9}, {9, 9, 6, 6}},
        {"l r 1", {0, 0, 0, 0}, {0, 0, 1, 1}},
        {"ud", {5, 5, 5, 5}, {5, 5, 5, 5}},
        {"1 2", {0, 0, 0, 0}, {1, 1, 1, 1}},
        {"x7,d-8", {0, 0, 0, 0}, {7, 8, 7, 7}},
        {"65537", {0, 0, 0, 0}, {1, 1, 1, 1}},  // stored in 16 bits
        {"u9 d", {0, 0, 0, 0}, {9, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        // The parser changes the array in place, so it works on a copy and the start values of the
        // case stay as they are.
        u16 sides[4] = {c.start[0], c.start[1], c.start[2], c.start[3]};
        ui_parse_sides(span_from_cstr(c.text), sides);
        for (int s = 0; s < 4; s++) EXPECT_EQ(sides[s], c.sides[s]) << c.text << " side " << s;
    }
}

TEST(UiFileSyntax, Escapes) {
    struct Case {
        const char *text;
        const char *resolved;
    };
    // The known escapes are a line feed, a backslash and a quote; others, and a lone backslash at
    // the end, stay as written. A resolved backslash is not read again, so a doubled backslash
    // followed by "n" gives a backslash and an "n", not a line feed.
    const Case cases[] = {
        {"a\\nb", "a\nb"},       {"a\\\\nb", "a\\nb"},  {"say \\\"hi\\\"", "say \"hi\""},
        {"a\\tb", "a\\tb"},      {"end\\", "end\\"},    {"\\\\\\\\", "\\\\"},
    };
    for (const Case &c : cases) {
        std::string buffer = c.text;
        // Works in place and returns the new length. Bytes behind that length are leftovers, which
        // is why only the front part is compared.
        i64 length = ui_resolve_escapes(buffer.data(), (i64)buffer.size());
        EXPECT_EQ(buffer.substr(0, (size_t)length), c.resolved) << c.text;
    }
}

TEST_F(UiFile, TextAndTooltipLists) {
    parse("r\n\ttext:\"one\\ntwo\", tooltip:\"Brush (B)\"\n\ttext:same\n\ttext:same\n");
    // The doubled backslash in the literal puts an escape into the file, so this also shows that
    // the parser resolves escapes in quoted values.
    EXPECT_EQ(text_of(1), "one\ntwo");
    EXPECT_EQ(tooltip_of(1), "Brush (B)");
    EXPECT_EQ(ui_node(1)->tooltip, 5);  // after the five built-in kinds
    EXPECT_NE(ui_node(2)->text, ui_node(3)->text);  // equal texts are not shared
}

// The limit counts the entries present from the start. Five built-in tooltips leave room for 250,
// so node 1 gets entry 5, node 250 gets the last one, 254, and node 251 gets 0. The nodes
// themselves are still created.
TEST_F(UiFile, ListsStopAt255Entries) {
    std::string file = "r\n";
    for (int i = 0; i < 300; i++) file += "\ttooltip:t" + std::to_string(i) + "\n";
    parse(file);
    ASSERT_EQ(ui_node_count(), 301);
    EXPECT_EQ(ui_tooltips()->length, 255);
    EXPECT_EQ(ui_node(250)->tooltip, 254);
    EXPECT_EQ(ui_node(251)->tooltip, 0);
    EXPECT_EQ(ui_node(300)->tooltip, 0);
    EXPECT_EQ(ui_texts()->length, 251);  // entry 0 and the 250 kept tooltips

    std::string texts = "r\n";
    for (int i = 0; i < 300; i++) texts += "\ttext:t" + std::to_string(i) + "\n";
    parse(texts);
    // Entry 0 and the texts of the first 254 nodes fill the list, so the last node has to do
    // without.
    EXPECT_EQ(ui_texts()->length, 255);
    EXPECT_EQ(ui_node(ui_node_count() - 1)->text, 0);
}

// The root is node 0, so index 512 is the 513th node. Each node carries its own number as its
// value, which shows that entries on the far side of the growth landed in the right place.
TEST_F(UiFile, The513thNodeGrowsTheArrayOnce) {
    std::string file = "r\n";
    for (int i = 1; i < 600; i++) file += "\tvalue:" + std::to_string(i) + "\n";
    EXPECT_EQ(parse(file), 600);
    EXPECT_EQ(ui_node(512)->value, 512);
    EXPECT_EQ(ui_node(599)->value, 599);
    size_t first = log.find("More nodes!!!\n");
    ASSERT_NE(first, std::string::npos) << log;
    // A single message means that the first growth already made room for all 600 nodes.
    EXPECT_EQ(log.find("More nodes!!!", first + 1), std::string::npos);
    EXPECT_NE(log.find("[append_node:"), std::string::npos);
}

// Each line is one level deeper than the one before, so node i has depth i and parent i - 1. Depth
// 255 is the last one kept, which makes 256 nodes; the deeper lines are dropped rather than stored
// with a wrapped depth.
TEST_F(UiFile, DeepNestingStopsAtTheDepthFieldsLimit) {
    std::string file;
    for (int depth = 0; depth < 300; depth++) file += std::string((size_t)depth, '\t') + "x\n";
    EXPECT_EQ(parse(file), 256);
    EXPECT_EQ(ui_node(255)->depth, 255);
    EXPECT_EQ(ui_node(255)->parent, 254u);
}
