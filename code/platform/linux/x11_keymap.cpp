// Translation of X key symbols into the virtual-key codes the rest of Pellimo
// indexes its input-state table with, and of UTF-8 text into UTF-16 units.
#include <X11/keysym.h>

#include <cstring>

#include "x11_internal.h"

namespace {

struct KeyRange {
    KeySym first, last;
    u16 vk;  // code of first; the rest of the range follows in order
};

const KeyRange key_ranges[] = {
    {XK_a, XK_z, KEY_A},
    {XK_A, XK_Z, KEY_A},
    {XK_0, XK_9, KEY_0},
    {XK_F1, XK_F24, KEY_F1},
    {XK_KP_0, XK_KP_9, KEY_KEYPAD_0},
    {XK_Left, XK_Down, KEY_LEFT},  // Left, Up, Right, Down: the same order as the codes
    {XK_KP_Left, XK_KP_Down, KEY_LEFT},
};

struct KeyPair {
    KeySym sym;
    u16 vk;
};

const KeyPair key_pairs[] = {
    {XK_BackSpace, KEY_BACKSPACE}, {XK_Tab, KEY_TAB}, {XK_ISO_Left_Tab, KEY_TAB}, {XK_KP_Tab, KEY_TAB},
    {XK_KP_Begin, KEY_CLEAR}, {XK_Return, KEY_ENTER}, {XK_KP_Enter, KEY_ENTER}, {XK_Shift_L, KEY_SHIFT},
    {XK_Shift_R, KEY_SHIFT}, {XK_Control_L, KEY_CTRL}, {XK_Control_R, KEY_CTRL}, {XK_Alt_L, KEY_ALT},
    {XK_Alt_R, KEY_ALT}, {XK_Meta_L, KEY_ALT}, {XK_Meta_R, KEY_ALT}, {XK_ISO_Level3_Shift, KEY_ALT},
    {XK_Pause, KEY_PAUSE}, {XK_Caps_Lock, KEY_CAPS_LOCK}, {XK_Escape, KEY_ESC}, {XK_space, KEY_SPACE},
    {XK_KP_Space, KEY_SPACE}, {XK_Prior, KEY_PAGE_UP}, {XK_KP_Prior, KEY_PAGE_UP}, {XK_Next, KEY_PAGE_DOWN},
    {XK_KP_Next, KEY_PAGE_DOWN}, {XK_End, KEY_END}, {XK_KP_End, KEY_END}, {XK_Home, KEY_HOME},
    {XK_KP_Home, KEY_HOME}, {XK_Print, KEY_PRINT}, {XK_Insert, KEY_INSERT}, {XK_KP_Insert, KEY_INSERT},
    {XK_Delete, KEY_DELETE}, {XK_KP_Delete, KEY_DELETE}, {XK_Super_L, KEY_SUPER_LEFT},
    {XK_Super_R, KEY_SUPER_RIGHT}, {XK_Menu, KEY_MENU}, {XK_KP_Multiply, KEY_KEYPAD_MULTIPLY},
    {XK_KP_Add, KEY_KEYPAD_ADD}, {XK_KP_Separator, KEY_KEYPAD_SEPARATOR},
    {XK_KP_Subtract, KEY_KEYPAD_SUBTRACT}, {XK_KP_Decimal, KEY_KEYPAD_DECIMAL},
    {XK_KP_Divide, KEY_KEYPAD_DIVIDE}, {XK_Num_Lock, KEY_NUM_LOCK}, {XK_Scroll_Lock, KEY_SCROLL_LOCK},
    {XK_semicolon, KEY_SEMICOLON}, {XK_equal, KEY_EQUAL}, {XK_plus, KEY_EQUAL}, {XK_comma, KEY_COMMA},
    {XK_minus, KEY_MINUS}, {XK_period, KEY_PERIOD}, {XK_slash, KEY_SLASH}, {XK_grave, KEY_GRAVE},
    {XK_bracketleft, KEY_BRACKET_LEFT}, {XK_backslash, KEY_BACKSLASH}, {XK_bracketright, KEY_BRACKET_RIGHT},
    {XK_apostrophe, KEY_APOSTROPHE}, {XK_less, KEY_LESS},
};

u16 virtual_key_from_keysym(KeySym sym) {
    for (const KeyRange &r : key_ranges)
        if (sym >= r.first && sym <= r.last) return (u16)(r.vk + (sym - r.first));
    for (const KeyPair &p : key_pairs)
        if (p.sym == sym) return p.vk;
    return 0;
}

bool is_keypad_navigation(KeySym sym) { return sym >= XK_KP_Home && sym <= XK_KP_Delete; }


// The symbol at a level of the keyboard group the event was typed in: shortcuts
// follow the active layout, not the first one configured.
KeySym group_keysym(XKeyEvent *event, int level) {
    int group = (int)((event->state >> 13) & 3);
    if (x11.XkbKeycodeToKeysym)
        return x11.XkbKeycodeToKeysym(event->display, (KeyCode)event->keycode, group, level);
    return x11.XLookupKeysym(event, level);
}

// The letters and digits by their place on the keyboard, for layouts whose
// symbols there have no code of their own (Cyrillic letters, or the French
// digit row's unshifted punctuation). The alphanumeric block has the same key
// codes under the evdev and the older XFree86 numbering.
u16 virtual_key_from_position(unsigned keycode) {
    static const char rows[][11] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const unsigned first[] = {10, 24, 38, 52};
    for (int r = 0; r < 4; r++) {
        unsigned length = (unsigned)strlen(rows[r]);
        if (keycode >= first[r] && keycode < first[r] + length) {
            char c = rows[r][keycode - first[r]];
            return c >= 'A' ? (u16)(KEY_A + (c - 'A')) : (u16)(KEY_0 + (c - '0'));
        }
    }
    return 0;
}

}  // namespace

u16 x11_virtual_key(XKeyEvent *event) {
    // The unshifted symbol names the key the way virtual keys do ('A', not 'a'
    // or 'Q' with Shift). With Num Lock on, the keypad's second level holds the
    // digits, which have codes of their own.
    KeySym sym = group_keysym(event, 0);
    if (is_keypad_navigation(sym) && (event->state & Mod2Mask)) {
        KeySym digit = group_keysym(event, 1);
        if (digit != NoSymbol) sym = digit;
    }
    u16 vk = virtual_key_from_keysym(sym);
    if (vk) return vk;
    // A key whose first level has no code may carry one on its second (the
    // digits of a French keyboard); failing that, its place names it.
    vk = virtual_key_from_keysym(group_keysym(event, 1));
    if (vk) return vk;
    return virtual_key_from_position(event->keycode);
}

i64 x11_utf8_to_utf16(const char *text, i64 length, u16 *out, i64 capacity, bool *malformed) {
    i64 units = 0;
    i64 i = 0;
    *malformed = false;
    while (i < length) {
        u8 b = (u8)text[i];
        i64 need = b < 0x80 ? 0 : (b & 0xe0) == 0xc0 ? 1 : (b & 0xf0) == 0xe0 ? 2 : (b & 0xf8) == 0xf0 ? 3 : -1;
        u32 code = need == 0 ? b : need == 1 ? (b & 0x1fu) : need == 2 ? (b & 0x0fu) : (b & 0x07u);
        bool ok = need >= 0 && i + need < length;
        for (i64 k = 1; ok && k <= need; k++) {
            u8 c = (u8)text[i + k];
            if ((c & 0xc0) != 0x80) ok = false;
            code = (code << 6) | (c & 0x3fu);
        }
        // Overlong forms, surrogates and values above U+10FFFF are malformed too.
        static const u32 smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && (code < smallest[need] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))) ok = false;
        if (!ok) {
            *malformed = true;
            i++;
            continue;
        }
        i += need + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            if (units < capacity) out[units] = (u16)(0xd800 + (code >> 10));
            units++;
            code = 0xdc00 + (code & 0x3ff);
        }
        if (units < capacity) out[units] = (u16)code;
        units++;
    }
    return units;
}
