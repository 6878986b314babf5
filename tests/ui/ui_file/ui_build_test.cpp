// The interface build: generated save buttons, fixed adjustments, tool panel
// visibility, its failures, and the delivered interface file.
#include <cstring>
#include <fstream>
#include <sstream>
#include <filesystem>
#include "platform_headless/headless.h"
#include "ui/dirty_rects.h"
#include "ui/font.h"
#include "ui/icons.h"
#include "ui/layout.h"
#include "ui_fixture.h"

// ---------------------------------------------------------------- fake codecs

static i32 fake_encode(const PluginImage *, PluginFileSpan *) { return 1; }

// Each text is preceded by its length: 16 for "Portable Network", and 0 for the JPEG description,
// which is the case without a tooltip. The second number is the priority that decides between
// encoders offering the same format.
static const PluginEncoder two_encoders[] = {
    {0, 0, 3, "png", 3, "PNG", 16, "Portable Network", 0, nullptr, fake_encode},
    {0, 0, 3, "jpg", 4, "JPEG", 0, "", 0, nullptr, fake_encode},
};
// A single encoder for a second plug-in, so that the order of plug-ins can be told from the order
// of encoders within one.
static const PluginEncoder one_encoder[] = {
    {0, 0, 3, "bmp", 3, "BMP", 6, "Bitmap", 0, nullptr, fake_encode},
};

// A decoder that ignores the bytes and answers a 16 x 16 opaque image.
static i32 fake_decode(const PluginFileSpan *, PluginImage *out) {
    PluginImageSize size = {16, 16};
    // The pixel memory comes from the host and not from the decoder. A nonzero answer means there
    // is no image, and the decoder reports its own failure with 1.
    if (host_create_image(out, &size) != 0) return 1;
    // Four bytes a pixel, all 0xff, which makes the alpha opaque whatever the channel order.
    memset(out->pixels, 0xff, 16 * 16 * 4);
    return 0;
}
static const PluginDecoder png_decoder[] = {{3, "png", 0, 0, fake_decode}};

// Registers a plug-in from the given tables. Plug-ins are numbered from 1 in the order of these
// calls, and the tests rely on that when they check button values. The ASSERT leaves only this
// helper, not the test that called it.
static void add_plugin(const PluginEncoder *encoders, u64 encoders_count, const PluginDecoder *decoders = nullptr,
                       u64 decoders_count = 0) {
    PluginDescriptor d = {};
    d.version = 1;
    d.encoder_count = encoders_count;
    d.encoders = encoders;
    d.decoder_count = decoders_count;
    d.decoders = decoders;
    ASSERT_TRUE(plugins_add(&d));
}

using UiBuild = UiFixture;

// Lists the texts of the direct children. Nodes lie in file order with a parent right before its
// first child, so the walk starts at parent + 1 and follows next_sibling, where 0 means the end.
// The parent must have a child; otherwise the walk would start at an unrelated node.
static std::vector<std::string> children_texts(UiBuild &t, u32 parent) {
    std::vector<std::string> texts;
    for (u32 c = parent + 1; c && c < ui_node_count(); c = ui_node(c)->next_sibling) {
        texts.push_back(t.text_of(c));
        if (!ui_node(c)->next_sibling) break;
    }
    return texts;
}

// Each button goes in as the first child of the container, so the last encoder of the last plug-in
// ends up on top and the node from the file stays below the generated ones.
TEST_F(UiBuild, SaveButtonsLastEncoderFirst) {
    add_plugin(two_encoders, 2);
    add_plugin(one_encoder, 1);
    ASSERT_EQ(build("r\n\tmenu\n\t\ttype:SAVE_BUTTONS_CONTAINER\n\t\t\ttext:kept\n\t\ttext:after\n"), 0);
    u32 container = ui_find(ElementId::SAVE_BUTTONS_CONTAINER);
    // The root is 0, the menu 1 and the container 2, so the three generated buttons take 3 to 5.
    ASSERT_EQ(container, 2u);
    EXPECT_EQ(children_texts(*this, container),
              (std::vector<std::string>{"BMP (.bmp)", "JPEG (.jpg)", "PNG (.png)", "kept"}));
    const UiNode *bmp = ui_node(3), *jpeg = ui_node(4), *png = ui_node(5);
    // A button's value packs the plug-in number into the low eight bits and the encoder's index
    // above them: 2 | (0 << 8) is 2, and the JPEG button below has 1 | (1 << 8), which is 257.
    EXPECT_EQ(bmp->value, 2);               // plug-in 2, encoder 0
    EXPECT_EQ(jpeg->value, 1 | (1 << 8));   // plug-in 1, encoder 1
    EXPECT_EQ(png->value, 1);
    EXPECT_EQ(png->element_id, ElementId::BUTTON_SAVE_EXPORT);
    EXPECT_EQ(png->node_class, NodeClass::BUTTON);
    EXPECT_EQ(png->depth, 3);
    EXPECT_EQ(png->parent, container);
    EXPECT_EQ(png->margin[SIDE_LEFT], 2);
    EXPECT_EQ(png->padding[SIDE_LEFT], 10);
    EXPECT_EQ(png->padding[SIDE_TOP], 5);
    EXPECT_EQ(tooltip_of(5), "Portable Network");
    EXPECT_EQ(jpeg->tooltip, 0);            // no description, no tooltip
    // The buttons share one id, and the lookup gives the first of them in file order.
    EXPECT_EQ(ui_find(ElementId::BUTTON_SAVE_EXPORT), 3u);
    EXPECT_EQ(text_of(7), "after");         // later nodes moved down
    // Three insertions moved this node from 4 to 7, but its parent lies before them and keeps its
    // index.
    EXPECT_EQ(ui_node(7)->parent, 1u);
}

// Formats count as the same when the whole label matches, not just the extension. Of the three
// "PNG (.png)" encoders, priority 100 beats 0, and the button stands where the chosen encoder of
// plug-in 2 falls in the order.
TEST_F(UiBuild, AFormatTwoPluginsOfferGetsOneButtonForTheChosenEncoder) {
    // A fallback and a faster plug-in both write "PNG (.png)"; a second
    // encoder of the same extension under another name keeps its button.
    static const PluginEncoder fast[] = {
        {0, 100, 3, "png", 3, "PNG", 0, "", 0, nullptr, fake_encode},
        {0, 5, 3, "png", 9, "PNG small", 0, "", 0, nullptr, fake_encode},
    };
    static const PluginEncoder tied[] = {{0, 100, 3, "png", 3, "PNG", 0, "", 0, nullptr, fake_encode}};
    add_plugin(two_encoders, 2);
    add_plugin(fast, 2);
    add_plugin(tied, 1);  // equal priority: the first loaded stays the choice
    ASSERT_EQ(build("r\n\ttext:a\n"), 0);
    EXPECT_EQ(children_texts(*this, 0),
              (std::vector<std::string>{"PNG small (.png)", "PNG (.png)", "JPEG (.jpg)", "a"}));
    EXPECT_EQ(ui_node(2)->value, 2);  // plug-in 2, encoder 0
    // The JPEG button still names encoder 1 although encoder 0 of its plug-in lost its button: the
    // value holds the index in the plug-in's own table, not a count of buttons.
    EXPECT_EQ(ui_node(3)->value, 1 | (1 << 8));
}

// Without a container the root takes its place, and the buttons again come before the children
// from the file.
TEST_F(UiBuild, SaveButtonsGoUnderTheRootWithoutAContainer) {
    add_plugin(two_encoders, 2);
    ASSERT_EQ(build("r\n\ttext:a\n"), 0);
    EXPECT_EQ(children_texts(*this, 0), (std::vector<std::string>{"JPEG (.jpg)", "PNG (.png)", "a"}));
}

// The name fills its array with no terminating zero, and the extension is a null pointer of length
// 0, so the lengths must be honoured. The label is cut within the name: it stays below 200 bytes
// and still ends with the bracketed, here empty, extension.
TEST_F(UiBuild, EncoderTextsOfBadLengthsAreBounded) {
    static char name[300];
    memset(name, 'N', sizeof name);
    static const PluginEncoder long_name[] = {{0, 0, 0, nullptr, sizeof name, name, 0, nullptr, 0, nullptr, fake_encode}};
    add_plugin(long_name, 1);
    ASSERT_EQ(build("r\n"), 0);
    std::string text = text_of(1);
    EXPECT_LT(text.size(), 200u);
    EXPECT_EQ(text.substr(text.size() - 4), " (.)");
}

TEST_F(UiBuild, FixedAdjustmentsAndToolPanels) {
    ASSERT_EQ(build("r\n"
                    "\ttype:PROGRAM_NAME, text:old\n"
                    "\ttype:PROGRAM_VERSION_NUMBER\n"
                    "\ttype:TOOLTIP\n"
                    "\ttype:NOT_SAVED_WARNING\n"
                    "\ttype:BRUSH_SETTINGS, disabled\n"
                    "\ttype:ERASER_SETTINGS\n"
                    "\ttype:SELECT_FILL_SETTINGS\n",
                    3),
              0);
    EXPECT_EQ(text_of(1), "Pellimo");
    EXPECT_EQ(ui_node(1)->text, 1);  // its own entry was overwritten
    EXPECT_EQ(text_of(2), "0.5.1");
    // The file does not disable the tooltip or the warning; the build hides both by itself.
    EXPECT_TRUE(ui_node(3)->flags_a & NODE_A_DISABLED);
    EXPECT_TRUE(ui_node(4)->flags_a & NODE_A_DISABLED);
    // This panel is disabled in the file as well, and tool 3 gives no reason to show it.
    EXPECT_TRUE(ui_node(5)->flags_a & NODE_A_DISABLED);
    EXPECT_FALSE(ui_node(6)->flags_a & NODE_A_DISABLED);  // the eraser is tool 3
    EXPECT_TRUE(ui_node(7)->flags_a & NODE_A_DISABLED);
    EXPECT_TRUE(layout_needed);

    // Switching tools marks exactly the panels that changed.
    for (i64 i = 5; i <= 7; i++) {
        // Gives each panel its own x, 500 to 700, so that a dirty rectangle tells which panel it
        // came from.
        ui_node(i)->x = 100 * i;
        ui_node(i)->w = ui_node(i)->h = 10;
    }
    // Drops whatever the build marked, leaving only the marks of the tool switch to count.
    dirty_list()->length = 0;
    update_tool_panels(11);
    EXPECT_TRUE(ui_node(6)->flags_a & NODE_A_DISABLED);
    EXPECT_FALSE(ui_node(7)->flags_a & NODE_A_DISABLED);
    // The eraser panel went away and the fill panel appeared. The brush panel was hidden before
    // and after, so it must not be marked.
    ASSERT_EQ(dirty_list()->length, 2);
    EXPECT_EQ(dynarray_at<Rect>(dirty_list(), 0)->x, 600);
    EXPECT_EQ(dynarray_at<Rect>(dirty_list(), 1)->x, 700);
}

// The third file has a line, but at depth 2 with nothing above it, so it is dropped and the result
// is as empty as the other two.
TEST_F(UiBuild, NoNodeAtAllIsAFailure) {
    for (const char *file : {"", "# only a comment\n\n", "\t\ttoo deep\n"}) EXPECT_EQ(build(file), 2) << file;
}

// ---------------------------------------------------------------- the whole build

// A directory that stands in for the executable's, with config/ inside.
struct BuildDirectory : UiFixture {
    std::string root;

    // The executable path is set to a file that is never created: the build only needs the
    // directory part to find config/.
    void SetUp() override {
        UiFixture::SetUp();
        root = headless_temp_directory("pellimo-build");
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directory(root + "/config");
        headless_set_executable_path((root + "/pellimo").c_str());
        // One byte each is enough, because the decoder used here ignores the contents. The files
        // still have to exist, as the removal of one in the test below shows.
        for (const char *image : {"icons.png", "singletall_bold.png", "singlemicro.png"}) put(std::string("config/") + image, "x");
    }
    void TearDown() override {
        // The path outlives the test, so it is put back for the tests that run after this one.
        headless_set_executable_path(PELLIMO_BUILD_DIR "pellimo");
        // The fonts and the icon image are globals filled by the build; they are released here so
        // that nothing carries over into another test.
        font_free(&font_bold);
        font_free(&font_input);
        font_free(&font_small);
        free_image(&icon_atlas);
        headless_remove_tree(root);
    }
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the next run reads them.
    void put(const std::string &name, const std::string &bytes) {
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }
    // Runs the real build and keeps what it printed in log. The capture ends before the caller's
    // assertions, so their messages reach the real output.
    i32 run() {
        StdoutCapture capture;
        i32 result = build_interface(1);
        log = capture.finish();
        return result;
    }
};

// Each step removes one cause of failure and runs into the next, so the sequence also fixes the
// order of the checks: decoder, interface file, its nodes, then the images. A missing decoder
// answers 1, the later failures 2. The last run shows that a build can succeed after failed ones
// in the same process.
TEST_F(BuildDirectory, FailuresSayWhy) {
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(log, "No plug-in offers a PNG decoder; the interface images cannot be read\n");

    add_plugin(nullptr, 0, png_decoder, 1);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(log, "config/ui.txt is missing or unreadable\n");

    put("config/ui.txt", "# nothing\n");
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(log, "config/ui.txt holds no interface node\n");

    std::filesystem::remove(root + "/config/singlemicro.png");
    put("config/ui.txt", "r\n");
    EXPECT_EQ(run(), 2);
    // Only part of the output is compared, since the loader may print more around this message.
    EXPECT_NE(log.find("config/singlemicro.png could not be loaded"), std::string::npos) << log;

    put("config/singlemicro.png", "x");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(log, "");
    // The width comes from the fake decoder's 16 x 16 answer, which shows that its image reached
    // the atlas.
    EXPECT_EQ(icon_atlas.width, 16);
    EXPECT_EQ(font_small.space_width, 3);
}

// ---------------------------------------------------------------- the delivered file

static std::string delivered_ui_file() {
    // Binary mode keeps line ends as they are stored. A file that cannot be opened gives an empty
    // string, which the test checks before building.
    std::ifstream in(PELLIMO_SOURCE_DIR "data/config/ui.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(UiBuild, DeliveredInterfaceHasEveryWellKnownNodeOnce) {
    // Two encoders, which is why exactly two save buttons are expected in the count below.
    add_plugin(two_encoders, 2);
    std::string file = delivered_ui_file();
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(build(file), 0);
    EXPECT_EQ(log, "");  // no Wss error, no growth

    // Nodes without behaviour are left out; every other id appears exactly once
    // (the generated save buttons aside).
    for (u8 id = 1; id < ElementId::COUNT; id++) {
        int count = 0;
        for (i64 i = 0; i < ui_node_count(); i++) count += ui_node(i)->element_id == id;
        if (id == ElementId::BUTTON_COLOR_OPTIONS || id == ElementId::BUTTON_PATTERN_OPTIONS) {
            EXPECT_EQ(count, 0) << element_id_names[id];
        } else if (id == ElementId::BUTTON_BRUSH_SIZE || id == ElementId::BUTTON_AIR_BRUSH_SIZE ||
                   id == ElementId::BUTTON_ERASER_SIZE) {
            // Sizes are offered as rows of buttons that share an id, so only a lower limit is set
            // and sizes can be added without touching this test.
            EXPECT_GE(count, 3) << element_id_names[id];
        } else if (id == ElementId::BUTTON_GRADIENT_MODE || id == ElementId::BUTTON_SHAPE_KIND) {
            EXPECT_GE(count, 2) << element_id_names[id];
        } else if (id == ElementId::BUTTON_BRUSH_SHAPE) {
            EXPECT_EQ(count, 3) << element_id_names[id];  // square, hard and soft round
        } else if (id == ElementId::BUTTON_SAVE_EXPORT) {
            EXPECT_EQ(count, 2);
        } else {
            EXPECT_EQ(count, 1) << element_id_names[id];
        }
    }
    // Every tool toggle shows its own icon and names its shortcut.
    const char *shortcuts[] = {"(B", "(A", "(E", "(F", "(G", "(T", "(M", "(H", "(S", "(L", "(W", "(K"};
    // Tool numbers, toggle ids and icons run in parallel: tool 1 has id 1 + TOOL_ELEMENT_OFFSET,
    // icon TOOL_BRUSH and shortcut "(B". Reordering one of them means reordering the others and
    // the shortcut list.
    for (u8 tool = 1; tool <= 12; tool++) {
        const UiNode *node = ui_find_node((u8)(tool + TOOL_ELEMENT_OFFSET));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->node_class, NodeClass::TOGGLE);
        EXPECT_EQ(node->icon, IconName::TOOL_BRUSH + tool - 1);
        std::string tip = tooltip_of(ui_find((u8)(tool + TOOL_ELEMENT_OFFSET)));
        // The opening bracket is part of the search, so a capital letter elsewhere in the tooltip
        // does not pass for the shortcut.
        EXPECT_NE(tip.find(shortcuts[tool - 1]), std::string::npos) << tip;
    }
    // The shape tool is checked by its own id, outside the numbered loop above.
    const UiNode *shapes = ui_find_node(ElementId::TOOL_SHAPE);
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->icon, IconName::TOOL_SHAPE);
    EXPECT_NE(tooltip_of(ui_find(ElementId::TOOL_SHAPE)).find("(U"), std::string::npos);
    // Every button and toggle says what it does.
    for (i64 i = 0; i < ui_node_count(); i++) {
        const UiNode *n = ui_node(i);
        if (n->node_class == NodeClass::BUTTON || n->node_class == NodeClass::TOGGLE) {
            if (n->element_id == ElementId::BUTTON_SAVE_EXPORT) continue;  // the encoder's description
            EXPECT_FALSE(tooltip_of(i).empty()) << "node " << i << " " << element_id_names[n->element_id];
        }
    }
    // The pop-up comes after everything it may cover, so a press there closes it,
    // and only the tooltip follows it.
    u32 popup = ui_find(ElementId::MAIN_MENU_POPUP);
    // Indexes follow the order of the file, so a greater index means a later node.
    EXPECT_GT(popup, ui_find(ElementId::CANVAS));
    EXPECT_GT(popup, ui_find(ElementId::TOOL_COLOR_PICKER));
    EXPECT_GT(popup, ui_find(ElementId::SWATCH_LIST));
    EXPECT_TRUE(ui_node(popup)->flags_a & NODE_A_DISABLED);
    EXPECT_EQ(ui_node(popup)->node_class, NodeClass::POPUP);
    EXPECT_TRUE(ui_node(ui_find(ElementId::TOOLTIP))->flags_a & NODE_A_DISABLED);
    // Parent 0 would put the container directly under the root; it has to sit inside some other
    // node.
    EXPECT_EQ(ui_node(ui_find(ElementId::SAVE_BUTTONS_CONTAINER))->parent != 0, true);
    // Only the brush panel shows with the brush.
    EXPECT_FALSE(ui_find_node(ElementId::BRUSH_SETTINGS)->flags_a & NODE_A_DISABLED);
    EXPECT_TRUE(ui_find_node(ElementId::FILL_SETTINGS)->flags_a & NODE_A_DISABLED);
}
