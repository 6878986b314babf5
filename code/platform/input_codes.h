// The virtual-key codes that key events carry (and the input-state table is
// indexed by), and the cursor slots platform_set_cursor takes. Each system
// translates its own keys and shapes into these.
#pragma once
#include "foundation/types.h"

// Letters and digits are their upper-case ASCII codes; the keypad digits,
// F1-F24 and the arrows run in order from their first code.
#define PLATFORM_KEYS(ENTRY)                                                                       \
    ENTRY(BACKSPACE, 8) ENTRY(TAB, 9) ENTRY(CLEAR, 12) ENTRY(ENTER, 13) ENTRY(SHIFT, 16)           \
    ENTRY(CTRL, 17) ENTRY(ALT, 18) ENTRY(PAUSE, 19) ENTRY(CAPS_LOCK, 20) ENTRY(ESC, 27)            \
    ENTRY(SPACE, 32) ENTRY(PAGE_UP, 33) ENTRY(PAGE_DOWN, 34) ENTRY(END, 35) ENTRY(HOME, 36)        \
    ENTRY(LEFT, 37) ENTRY(UP, 38) ENTRY(RIGHT, 39) ENTRY(DOWN, 40) ENTRY(PRINT, 44)                \
    ENTRY(INSERT, 45) ENTRY(DELETE, 46) ENTRY(0, '0') ENTRY(1, '1') ENTRY(2, '2') ENTRY(3, '3')    \
    ENTRY(4, '4') ENTRY(5, '5') ENTRY(6, '6') ENTRY(7, '7') ENTRY(8, '8') ENTRY(9, '9')            \
    ENTRY(A, 'A') ENTRY(B, 'B') ENTRY(C, 'C') ENTRY(D, 'D') ENTRY(E, 'E') ENTRY(F, 'F')            \
    ENTRY(G, 'G') ENTRY(H, 'H') ENTRY(I, 'I') ENTRY(J, 'J') ENTRY(K, 'K') ENTRY(L, 'L')            \
    ENTRY(M, 'M') ENTRY(N, 'N') ENTRY(O, 'O') ENTRY(P, 'P') ENTRY(Q, 'Q') ENTRY(R, 'R')            \
    ENTRY(S, 'S') ENTRY(T, 'T') ENTRY(U, 'U') ENTRY(V, 'V') ENTRY(W, 'W') ENTRY(X, 'X')            \
    ENTRY(Y, 'Y') ENTRY(Z, 'Z') ENTRY(SUPER_LEFT, 91) ENTRY(SUPER_RIGHT, 92) ENTRY(MENU, 93)       \
    ENTRY(KEYPAD_0, 96) ENTRY(KEYPAD_MULTIPLY, 106) ENTRY(KEYPAD_ADD, 107)                         \
    ENTRY(KEYPAD_SEPARATOR, 108) ENTRY(KEYPAD_SUBTRACT, 109) ENTRY(KEYPAD_DECIMAL, 110)            \
    ENTRY(KEYPAD_DIVIDE, 111) ENTRY(F1, 112) ENTRY(NUM_LOCK, 144) ENTRY(SCROLL_LOCK, 145)          \
    ENTRY(SEMICOLON, 186) ENTRY(EQUAL, 187) ENTRY(COMMA, 188) ENTRY(MINUS, 189) ENTRY(PERIOD, 190) \
    ENTRY(SLASH, 191) ENTRY(GRAVE, 192) ENTRY(BRACKET_LEFT, 219) ENTRY(BACKSLASH, 220)             \
    ENTRY(BRACKET_RIGHT, 221) ENTRY(APOSTROPHE, 222) ENTRY(LESS, 226)

enum : u16 {
#define PLATFORM_KEY_ENUM(name, code) KEY_##name = code,
    PLATFORM_KEYS(PLATFORM_KEY_ENUM)
#undef PLATFORM_KEY_ENUM
};

// Slot, then the shape's name in the common cursor-theme naming. Any other
// slot below CURSOR_SLOT_COUNT hides the pointer.
#define PLATFORM_CURSORS(ENTRY)                                                                  \
    ENTRY(ARROW, 1, "default") ENTRY(HAND, 2, "pointer") ENTRY(WAIT, 3, "wait")                  \
    ENTRY(TEXT, 4, "text") ENTRY(CROSSHAIR, 5, "crosshair") ENTRY(NOT_ALLOWED, 6, "not-allowed") \
    ENTRY(HELP, 7, "help") ENTRY(MOVE, 8, "move") ENTRY(RESIZE_WE, 9, "ew-resize")               \
    ENTRY(RESIZE_NS, 10, "ns-resize") ENTRY(RESIZE_NWSE, 11, "nwse-resize")                      \
    ENTRY(RESIZE_NESW, 12, "nesw-resize")

enum : u8 {
#define PLATFORM_CURSOR_ENUM(name, number, theme_name) CURSOR_##name = number,
    PLATFORM_CURSORS(PLATFORM_CURSOR_ENUM)
#undef PLATFORM_CURSOR_ENUM
    CURSOR_SLOT_COUNT = 32,
};

// The theme name of a shape's slot; null for the slots that hide the pointer.
static inline const char *cursor_theme_name(u8 slot) {
    switch (slot) {
#define PLATFORM_CURSOR_NAME(name, number, theme_name) \
    case number: return theme_name;
        PLATFORM_CURSORS(PLATFORM_CURSOR_NAME)
#undef PLATFORM_CURSOR_NAME
    }
    return nullptr;
}
