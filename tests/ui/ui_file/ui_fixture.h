// A fresh node array with the text and tooltip lists as start-up makes them.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "foundation/stdout_capture.h"
#include "plugin/plugin_host.h"
#include "ui/node.h"
#include "ui/ui_build.h"
#include "ui/ui_file.h"

static inline std::string str(Span s) { return std::string(s.pointer, (size_t)s.length); }

struct UiFixture : ::testing::Test {
    std::string log;

    void SetUp() override {
        ui_texts_create();
        ui_tooltips_create();
        ASSERT_TRUE(plugins_create_list());
        ASSERT_TRUE(ui_nodes_create(512));
    }
    // Parses and links like the build, from an exactly sized copy so that a
    // read past the end is caught by the address sanitizer.
    i64 parse(const std::string &file) {
        std::vector<char> exact(file.begin(), file.end());
        StdoutCapture capture;
        i64 count = ui_file_parse(exact.data(), (i64)exact.size());
        link_tree();
        log = capture.finish();
        return count;
    }
    i32 build(const std::string &file, u8 tool = 1) {
        std::vector<char> exact(file.begin(), file.end());
        StdoutCapture capture;
        i32 result = build_node_tree(exact.data(), (i64)exact.size(), tool);
        log = capture.finish();
        return result;
    }
    std::string text_of(i64 index) { return str(ui_text(ui_node(index)->text)); }
    std::string tooltip_of(i64 index) {
        TooltipEntry entry = ui_tooltip(ui_node(index)->tooltip);
        return entry.kind == TOOLTIP_KIND_TEXT ? str(ui_text(entry.text)) : "";
    }
};
