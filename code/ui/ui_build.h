// The interface build of start-up: choose the PNG decoder, load the icon atlas
// and the fonts, read config/ui.txt into the node tree, add one save button
// per encoder and apply the fixed adjustments.
#pragma once
#include "foundation/types.h"
#include "plugin/plugin_host.h"

enum UiBuildResult : i32 {
    UI_BUILD_OK = 0,
    UI_BUILD_NO_PNG_DECODER = 1,
    UI_BUILD_NO_INTERFACE = 2,  // an interface image failed, or ui.txt gave no node
};

// The whole build; the interface text and tooltip lists must exist. On a
// failure one line saying why has been written to standard output.
// current_tool is the paint core's tool number (1-12), for the panel visibility.
i32 build_interface(u8 current_tool);

// The PNG decoder of the build: greatest priority, ties to the earliest; plugin 0 when none.
CodecRef choose_png_decoder(void);
// Icon atlas, then the bold, input and small fonts. 0 or the first failure's code.
i32 load_interface_assets(CodecRef png_decoder);

// Everything after the assets, from the bytes of ui.txt (changed in place):
// nodes, links, save buttons, fixed adjustments, tool panels. 0, or 2 when the
// bytes yield no node at all.
i32 build_node_tree(char *bytes, i64 length, u8 current_tool);

// One BUTTON_SAVE_EXPORT child of SAVE_BUTTONS_CONTAINER (node 0 without one)
// per encoder of every plug-in; the last encoder ends up first. Relink after.
void add_save_buttons(void);
// Program name and version texts; TOOLTIP and NOT_SAVED_WARNING start hidden.
void apply_fixed_adjustments(void);
// Shows the settings panel of the current tool and hides the other panels.
void update_tool_panels(u8 current_tool);
