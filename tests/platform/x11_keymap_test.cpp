// Key symbols become the virtual-key codes the input table uses, and text from
// the input method becomes UTF-16 units, malformed bytes refused.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/linux/x11_internal.h"

// The keymap only reaches the X library through these two; the test fills the
// one slot it needs with a fake keyboard.
X11Slots x11;
X11State x11_state;

namespace {

KeySym fake_levels[2];

KeySym fake_lookup(XKeyEvent *, int index) { return index >= 0 && index < 2 ? fake_levels[index] : NoSymbol; }

u16 vk_of(KeySym level0, KeySym level1 = NoSymbol, unsigned state = 0) {
    x11.XLookupKeysym = fake_lookup;
    fake_levels[0] = level0;
    fake_levels[1] = level1;
    XKeyEvent event = {};
    event.state = state;
    return x11_virtual_key(&event);
}

TEST(X11Keymap, SymbolsBecomeVirtualKeys) {
    struct Case { KeySym sym; u16 vk; };
    const Case cases[] = {
        {XK_a, 'A'},           {XK_z, 'Z'},          {XK_Q, 'Q'},          {XK_0, '0'},
        {XK_9, '9'},           {XK_BackSpace, 8},    {XK_Tab, 9},          {XK_Return, 13},
        {XK_KP_Enter, 13},     {XK_Shift_R, 16},     {XK_Control_L, 17},   {XK_Alt_L, 18},
        {XK_Escape, 27},       {XK_space, 32},       {XK_Prior, 33},       {XK_Next, 34},
        {XK_End, 35},          {XK_Home, 36},        {XK_Left, 37},        {XK_Up, 38},
        {XK_Right, 39},        {XK_Down, 40},        {XK_Insert, 45},      {XK_Delete, 46},
        {XK_F1, 112},          {XK_F12, 123},        {XK_KP_0, 96},        {XK_KP_9, 105},
        {XK_KP_Add, 107},      {XK_KP_Subtract, 109}, {XK_semicolon, 186}, {XK_equal, 187},
        {XK_comma, 188},       {XK_minus, 189},      {XK_period, 190},     {XK_slash, 191},
        {XK_grave, 192},       {XK_bracketleft, 219}, {XK_backslash, 220}, {XK_bracketright, 221},
        {XK_apostrophe, 222},  {XK_odiaeresis, 0},   {NoSymbol, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(vk_of(c.sym), c.vk) << std::hex << c.sym;
}

TEST(X11Keymap, KeypadFollowsNumLock) {
    EXPECT_EQ(vk_of(XK_KP_Home, XK_KP_7), 36);                 // Num Lock off: Home
    EXPECT_EQ(vk_of(XK_KP_Home, XK_KP_7, Mod2Mask), 103);      // on: numpad 7
    EXPECT_EQ(vk_of(XK_KP_Left, XK_KP_4), 37);
    EXPECT_EQ(vk_of(XK_KP_Delete, XK_KP_Decimal, Mod2Mask), 110);
    EXPECT_EQ(vk_of(XK_a, XK_A, Mod2Mask), 'A');               // only the keypad changes
}

TEST(X11Text, Utf8BecomesUtf16Units) {
    struct Case { const char *text; std::vector<u16> units; bool malformed; };
    const Case cases[] = {
        {"a\r", {0x61, 0x0d}, false},
        {"\xc3\xa9", {0xe9}, false},
        {"\xe2\x82\xac", {0x20ac}, false},
        {"\xf0\x9f\x98\x80", {0xd83d, 0xde00}, false},
        {"\xffx", {'x'}, true},                 // a byte no sequence starts with
        {"\xc0\x80", {}, true},                 // overlong NUL
        {"\xed\xa0\x80", {}, true},             // a surrogate written as UTF-8
        {"\xf4\x90\x80\x80", {}, true},         // above U+10FFFF
        {"x\xe2\x82", {'x'}, true},             // cut short at the end
    };
    for (const Case &c : cases) {
        u16 out[8];
        bool malformed = false;
        i64 n = x11_utf8_to_utf16(c.text, (i64)strlen(c.text), out, 8, &malformed);
        EXPECT_EQ(std::vector<u16>(out, out + n), c.units) << c.text;
        EXPECT_EQ(malformed, c.malformed) << c.text;
    }
}

TEST(X11Text, CountsBeyondTheCapacityWithoutWritingThere) {
    u16 out[3] = {0, 0, 0xbeef};
    bool malformed = false;
    EXPECT_EQ(x11_utf8_to_utf16("abcd\xf0\x9f\x98\x80", 8, out, 2, &malformed), 6);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(out[2], 0xbeef);
}

}  // namespace
