// What the keyboard and mouse are doing: the input-state table the tools read,
// and the interaction state of the interface (hover, press, focus, pop-up).
#pragma once
#include "foundation/memory.h"
#include "platform/input_codes.h"

// Indices 0-255 are virtual-key codes; then the buttons, wheel and pointer.
enum InputIndex : u16 {
    INPUT_SHIFT = KEY_SHIFT,
    INPUT_CTRL = KEY_CTRL,
    INPUT_ALT = KEY_ALT,
    INPUT_LEFT_BUTTON = 260,
    INPUT_MIDDLE_BUTTON = 261,
    INPUT_RIGHT_BUTTON = 262,
    INPUT_WHEEL = 263,
    INPUT_POINTER = 264,
    INPUT_ENTRY_COUNT = 270,
};

enum InputFlag : u8 {
    INPUT_WENT_DOWN = 1u << 0,
    INPUT_REPEATED = 1u << 1,
    INPUT_RELEASED = 1u << 2,
    INPUT_HELD = 1u << 3,
    INPUT_CHANGED = 1u << 4,  // pointer and wheel entries
};

struct InputEntry {
    u8 flags;
    i64 a[2];  // buttons: position at the last press; pointer: current; wheel: {0, direction}
    i64 b[2];  // buttons: position at the last release; pointer: at the start of the turn
    i64 c[2];  // pointer and wheel: a before the latest event
    i64 time_a;  // microseconds of the last press, or of the latest pointer or wheel event
    i64 time_b;  // microseconds of the last release
    const i64 *pointer;  // buttons and wheel: the pointer entry's a
    u8 transitions;      // events that changed the entry this turn
};

struct InputState {
    InputEntry entries[INPUT_ENTRY_COUNT];
    DynArray changed_keys;     // u16 indices of keys and buttons changed this turn
    DynArray changed_pointer;  // u16 indices of the pointer and wheel changed this turn
    bool initialised;
};

const InputState *input_state(void);
void input_state_init(void);            // creates the lists and the pointer links; run on first use
void input_state_start_turn(void);      // clears the per-turn bits of what changed last turn
void input_pointer_moved(i64 x, i64 y, i64 now);
void input_wheel(i32 direction, i64 now);
void input_pressed(u16 index, bool is_button, i64 x, i64 y, i64 now);  // state 2 or 3
void input_released(u16 index, bool is_button, i64 x, i64 y, i64 now);
// No key or button counts as held any more (their releases went elsewhere).
void input_forget_held(void);

static inline bool input_held(u16 index) { return (input_state()->entries[index].flags & INPUT_HELD) != 0; }

// The interface's interaction state; node indices, 0 = none.
struct Interaction {
    u32 hovered;
    u32 pressed;
    u32 target;
    u32 focused_field;
    u32 open_popup;
    i64 pointer_window[2];  // client-area pixels
    i64 pointer_canvas[2];  // canvas pixels
    bool file_dialog_open;
};

// Read-only view of the interface state's interaction record (ui_state.h).
extern const Interaction &interaction;

// The pointer in client-area and in canvas pixels.
void ui_set_pointer_window(i64 x, i64 y);
void ui_set_pointer_canvas(i64 x, i64 y);
// The node under the pointer; the old and the new one are repainted unless passive.
void ui_set_hovered(u32 node);
void ui_set_target(u32 node);
// The press starts on node, which is repainted unless passive.
void ui_press(u32 node);
// The press ends: the pressed node is repainted unless passive.
void ui_release_press(void);
// Drops the press and the target without repainting (a pop-up closed under them).
void ui_cancel_press(void);
void ui_set_focused_field(u32 node);
void ui_set_open_popup(u32 node);
void ui_set_file_dialog_open(bool open);
// Repaints the node unless it is passive or not a node.
void mark_node_dirty_unless_passive(u32 index);
