// The widget test surface with the program state the painters read reset to
// its built-in values for every test, and the paint painters registered as at
// start-up.
#pragma once
#include <gtest/gtest.h>

#include "paint/colours.h"
#include "paint/paint_document.h"
#include "paint/paint_widgets.h"
#include "paint/tool_state.h"
#include "paint/view.h"
#include "ui/widgets/widget_fixture.h"

inline void reset_widget_state(void) {
    reset_ui_widget_state();
    g_paint_document.colours = working_colours_initial();
    g_paint_document.tools = tool_state_initial();
    g_paint_document.view = view_state_initial();
    register_paint_widgets();
}

// The fixture every widget test uses: test fonts and a fresh state.
class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_widget_state(); }
};
