// The input-state table: updated by every input event, partly reset each turn.
#include "ui/input_state.h"

#include "ui/hit_test.h"
#include "ui/ui_state_write.h"

static InputState *writable_input(void) {
    InputState *input = &ui_state_write()->input;
    if (!input->initialised) input_state_init();
    return input;
}

const InputState *input_state(void) { return writable_input(); }

void input_state_init(void) {
    // Fetches the state directly, because writable_input calls this function while the table is
    // not yet initialised.
    InputState *input = &ui_state_write()->input;
    if (input->initialised) return;
    dynarray_create(&input->changed_keys, sizeof(u16), 32);
    dynarray_create(&input->changed_pointer, sizeof(u16), 64);
    // The links point into the table itself, so buttons and wheel read the live pointer position
    // without copying, as long as the state stays at its address.
    const i64 *pointer = input->entries[INPUT_POINTER].a;
    for (u16 i = INPUT_LEFT_BUTTON; i <= INPUT_WHEEL; i++) input->entries[i].pointer = pointer;
    input->initialised = true;
}

static void note_change(DynArray *list, u16 index) { dynarray_push(list, sizeof index, &index); }

// Visits just the entries noted since the last turn. An index noted twice is cleared twice without
// harm, and INPUT_HELD survives, so a key stays held across turns.
void input_state_start_turn(void) {
    InputState *s = writable_input();
    const u8 transient = INPUT_WENT_DOWN | INPUT_REPEATED | INPUT_RELEASED;
    for (i64 i = 0; i < s->changed_keys.length; i++) {
        InputEntry *e = &s->entries[*dynarray_at<u16>(&s->changed_keys, i)];
        e->flags &= u8(~transient);
        e->transitions = 0;
    }
    for (i64 i = 0; i < s->changed_pointer.length; i++) {
        u16 index = *dynarray_at<u16>(&s->changed_pointer, i);
        InputEntry *e = &s->entries[index];
        e->flags &= u8(~(transient | INPUT_CHANGED));
        e->transitions = 0;
        // An unmoved pointer is not on the list and needs no update, since its b already equals a.
        if (index == INPUT_POINTER) {
            e->b[0] = e->a[0];
            e->b[1] = e->a[1];
        }
    }
    s->changed_keys.length = 0;
    s->changed_pointer.length = 0;
}

// Saves a in c before overwriting it. A pointer starting the turn at x 10 and moving to 14, then
// 20, ends with a 20, c 14 and b 10. Two wheel events in a turn leave the last direction in a, and
// transitions at 2.
static void move_entry(u16 index, i64 x, i64 y, i64 now) {
    InputState *s = writable_input();
    InputEntry *e = &s->entries[index];
    e->flags |= INPUT_CHANGED;
    e->c[0] = e->a[0];
    e->c[1] = e->a[1];
    e->a[0] = x;
    e->a[1] = y;
    e->transitions++;
    e->time_a = now;
    note_change(&s->changed_pointer, index);
}

void input_pointer_moved(i64 x, i64 y, i64 now) { move_entry(INPUT_POINTER, x, y, now); }

void input_wheel(i32 direction, i64 now) { move_entry(INPUT_WHEEL, 0, direction, now); }

void input_pressed(u16 index, bool is_button, i64 x, i64 y, i64 now) {
    if (index >= INPUT_ENTRY_COUNT) return;
    InputState *s = writable_input();
    InputEntry *e = &s->entries[index];
    // INPUT_HELD is tested before the next line sets it: the first press gives INPUT_WENT_DOWN,
    // and further ones without a release give INPUT_REPEATED.
    e->flags |= (e->flags & INPUT_HELD) ? INPUT_REPEATED : INPUT_WENT_DOWN;
    e->flags |= INPUT_HELD;
    e->a[0] = is_button ? x : 0;
    e->a[1] = is_button ? y : 0;
    e->transitions++;
    e->time_a = now;
    note_change(&s->changed_keys, index);
}

void input_released(u16 index, bool is_button, i64 x, i64 y, i64 now) {
    if (index >= INPUT_ENTRY_COUNT) return;
    InputState *s = writable_input();
    InputEntry *e = &s->entries[index];
    // INPUT_WENT_DOWN stays set, so a press and release within one turn both remain visible until
    // the next turn starts.
    e->flags = u8((e->flags & ~(INPUT_RELEASED | INPUT_HELD)) | INPUT_RELEASED);
    e->b[0] = is_button ? x : 0;
    e->b[1] = is_button ? y : 0;
    e->transitions++;
    e->time_b = now;
    note_change(&s->changed_keys, index);
}

// Sets no INPUT_RELEASED and notes no change, so readers see no release; the next press counts as
// a new one, not a repeat.
void input_forget_held(void) {
    for (InputEntry &entry : writable_input()->entries) entry.flags &= u8(~INPUT_HELD);
}

// ---------------------------------------------------------------- interaction

static Interaction *writable_interaction(void) { return &ui_state_write()->interaction; }

void mark_node_dirty_unless_passive(u32 index) {
    // Index 0 means no node here, and the range test comes before ui_node, so an index left from a
    // larger tree is not looked up.
    if (index == 0 || index >= ui_node_count() || (ui_node(index)->flags_a & NODE_A_PASSIVE)) return;
    mark_node_dirty(index);
}

void ui_set_pointer_window(i64 x, i64 y) {
    writable_interaction()->pointer_window[0] = x;
    writable_interaction()->pointer_window[1] = y;
}

void ui_set_pointer_canvas(i64 x, i64 y) {
    writable_interaction()->pointer_canvas[0] = x;
    writable_interaction()->pointer_canvas[1] = y;
}

void ui_set_hovered(u32 node) {
    Interaction *i = writable_interaction();
    // Pointer moves within one node stop here and cause no repaint.
    if (node == i->hovered) return;
    mark_node_dirty_unless_passive(i->hovered);
    mark_node_dirty_unless_passive(node);
    i->hovered = node;
}

void ui_set_target(u32 node) { writable_interaction()->target = node; }

void ui_press(u32 node) {
    writable_interaction()->pressed = node;
    mark_node_dirty_unless_passive(node);
}

void ui_release_press(void) {
    // Must run before pressed is cleared, as it reads the node to repaint from there.
    mark_node_dirty_unless_passive(interaction.pressed);
    writable_interaction()->pressed = 0;
}

void ui_cancel_press(void) { writable_interaction()->pressed = writable_interaction()->target = 0; }

void ui_set_focused_field(u32 node) { writable_interaction()->focused_field = node; }
void ui_set_open_popup(u32 node) { writable_interaction()->open_popup = node; }
void ui_set_file_dialog_open(bool open) { writable_interaction()->file_dialog_open = open; }
