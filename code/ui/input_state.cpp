// The input-state table: updated by every input event, partly reset each turn.
#include "input_state.h"

static InputState g_input;
Interaction interaction;

InputState *input_state(void) {
    if (!g_input.initialised) input_state_init();
    return &g_input;
}

void input_state_init(void) {
    if (g_input.initialised) return;
    dynarray_create(&g_input.changed_keys, sizeof(u16), 32);
    dynarray_create(&g_input.changed_pointer, sizeof(u16), 64);
    const i64 *pointer = g_input.entries[INPUT_POINTER].a;
    for (u16 i = INPUT_LEFT_BUTTON; i <= INPUT_WHEEL; i++) g_input.entries[i].pointer = pointer;
    g_input.initialised = true;
}

static void note_change(DynArray *list, u16 index) { dynarray_push(list, sizeof index, &index); }

void input_state_start_turn(void) {
    InputState *s = input_state();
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
        if (index == INPUT_POINTER) {
            e->b[0] = e->a[0];
            e->b[1] = e->a[1];
        }
    }
    s->changed_keys.length = 0;
    s->changed_pointer.length = 0;
}

static void move_entry(u16 index, i64 x, i64 y, i64 now) {
    InputState *s = input_state();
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
    InputState *s = input_state();
    InputEntry *e = &s->entries[index];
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
    InputState *s = input_state();
    InputEntry *e = &s->entries[index];
    e->flags = u8((e->flags & ~(INPUT_RELEASED | INPUT_HELD)) | INPUT_RELEASED);
    e->b[0] = is_button ? x : 0;
    e->b[1] = is_button ? y : 0;
    e->transitions++;
    e->time_b = now;
    note_change(&s->changed_keys, index);
}
