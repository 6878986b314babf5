// Translation of X key symbols into the virtual-key codes the rest of Pellimo
// indexes its input-state table with, and of UTF-8 text into UTF-16 units.
#include <X11/keysym.h>

#include "x11_internal.h"

namespace {

struct KeyRange {
    KeySym first, last;
    u16 vk;  // code of first; the rest of the range follows in order
};

const KeyRange key_ranges[] = {
    {XK_a, XK_z, 'A'},
    {XK_A, XK_Z, 'A'},
    {XK_0, XK_9, '0'},
    {XK_F1, XK_F24, 112},
    {XK_KP_0, XK_KP_9, 96},
    {XK_Left, XK_Down, 37},  // Left, Up, Right, Down: the same order as the codes
    {XK_KP_Left, XK_KP_Down, 37},
};

struct KeyPair {
    KeySym sym;
    u16 vk;
};

const KeyPair key_pairs[] = {
    {XK_BackSpace, 8},      {XK_Tab, 9},           {XK_ISO_Left_Tab, 9},  {XK_KP_Tab, 9},
    {XK_KP_Begin, 12},      {XK_Return, 13},       {XK_KP_Enter, 13},     {XK_Shift_L, 16},
    {XK_Shift_R, 16},       {XK_Control_L, 17},    {XK_Control_R, 17},    {XK_Alt_L, 18},
    {XK_Alt_R, 18},         {XK_Meta_L, 18},       {XK_Meta_R, 18},       {XK_ISO_Level3_Shift, 18},
    {XK_Pause, 19},         {XK_Caps_Lock, 20},    {XK_Escape, 27},       {XK_space, 32},
    {XK_KP_Space, 32},      {XK_Prior, 33},        {XK_KP_Prior, 33},     {XK_Next, 34},
    {XK_KP_Next, 34},       {XK_End, 35},          {XK_KP_End, 35},       {XK_Home, 36},
    {XK_KP_Home, 36},       {XK_Print, 44},        {XK_Insert, 45},       {XK_KP_Insert, 45},
    {XK_Delete, 46},        {XK_KP_Delete, 46},    {XK_Super_L, 91},      {XK_Super_R, 92},
    {XK_Menu, 93},          {XK_KP_Multiply, 106}, {XK_KP_Add, 107},      {XK_KP_Separator, 108},
    {XK_KP_Subtract, 109},  {XK_KP_Decimal, 110},  {XK_KP_Divide, 111},   {XK_Num_Lock, 144},
    {XK_Scroll_Lock, 145},  {XK_semicolon, 186},   {XK_equal, 187},       {XK_plus, 187},
    {XK_comma, 188},        {XK_minus, 189},       {XK_period, 190},      {XK_slash, 191},
    {XK_grave, 192},        {XK_bracketleft, 219}, {XK_backslash, 220},   {XK_bracketright, 221},
    {XK_apostrophe, 222},   {XK_less, 226},
};

u16 virtual_key_from_keysym(KeySym sym) {
    for (const KeyRange &r : key_ranges)
        if (sym >= r.first && sym <= r.last) return (u16)(r.vk + (sym - r.first));
    for (const KeyPair &p : key_pairs)
        if (p.sym == sym) return p.vk;
    return 0;
}

bool is_keypad_navigation(KeySym sym) { return sym >= XK_KP_Home && sym <= XK_KP_Delete; }

}  // namespace

u16 x11_virtual_key(XKeyEvent *event) {
    // The unshifted symbol names the key the way virtual keys do ('A', not 'a'
    // or 'Q' with Shift). With Num Lock on, the keypad's second level holds the
    // digits, which have codes of their own.
    KeySym sym = x11.XLookupKeysym(event, 0);
    if (is_keypad_navigation(sym) && (event->state & Mod2Mask)) {
        KeySym digit = x11.XLookupKeysym(event, 1);
        if (digit != NoSymbol) sym = digit;
    }
    return virtual_key_from_keysym(sym);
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
