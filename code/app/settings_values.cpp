// Value readers of the settings file. A malformed value is never an error:
// each reader takes what it can and leaves the range checks to the keys.
#include "app/settings_values.h"

bool settings_is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

static char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Only the value is folded, so word must already be in lower case.
static bool equals_ignoring_case(Span value, const char *word) {
    i64 i = 0;
    for (; word[i]; i++)
        if (i >= value.length || lower_ascii(value.pointer[i]) != word[i]) return false;
    // The whole value must be used up, so "yesterday" does not pass for "yes".
    return i == value.length;
}

bool settings_boolean(Span value) {
    static const char *const on_words[] = {"1", "y", "ok", "yes", "true"};
    for (const char *word : on_words)
        if (equals_ignoring_case(value, word)) return true;
    return false;
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads digits and underscores from *at; stops at the first other byte.
static i64 read_digits(Span value, i64 *at) {
    i64 n = 0;
    for (; *at < value.length; (*at)++) {
        char c = value.pointer[*at];
        if (c == '_') continue;
        if (!is_digit(c)) break;
        n = n * 10 + (c - '0');
        // Clamping after each digit keeps n at or below 2^40 before the next multiplication by
        // ten, so that step cannot overflow an i64 however many digits follow.
        if (n > SETTINGS_INTEGER_LIMIT) n = SETTINGS_INTEGER_LIMIT;
    }
    return n;
}

// Text after the digits is ignored: "12px" gives 12, and "-5" gives 0 because reading stops at the
// minus sign.
i64 settings_integer(Span value) {
    i64 at = 0;
    return read_digits(value, &at);
}

i64 settings_signed_integer(Span value) {
    i64 at = 0;
    bool negative = value.length > 0 && value.pointer[0] == '-';
    if (negative) at = 1;
    i64 n = read_digits(value, &at);
    return negative ? -n : n;
}

f64 settings_decimal(Span value) {
    i64 at = 0;
    bool negative = value.length > 0 && value.pointer[0] == '-';
    if (negative) at = 1;
    f64 result = (f64)read_digits(value, &at);
    if (at < value.length && value.pointer[at] == '.') {
        f64 scale = 0.1;
        for (at++; at < value.length; at++) {
            char c = value.pointer[at];
            if (c == '_') continue;
            if (!is_digit(c)) break;
            result += (c - '0') * scale;
            scale *= 0.1;
        }
    }
    return negative ? -result : result;
}

static i32 hex_value(char c) {
    if (is_digit(c)) return c - '0';
    c = lower_ascii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Channel order as written: red, green, blue, alpha.
static u32 pack_rgba(const u32 channel[4]) {
    return (channel[3] << 24) | (channel[0] << 16) | (channel[1] << 8) | channel[2];
}

bool settings_colour(Span value, u32 *out) {
    if (value.length == 0) return false;
    if (value.pointer[0] != '#') {
        // settings_integer would quietly stop at a letter, so the whole value is checked first.
        if (!settings_all_digits(value)) return false;
        // Only the low byte counts: 300 becomes 44.
        u32 red = (u32)(settings_integer(value) & 0xFF);
        *out = 0xFF000000u | (red << 16);
        return true;
    }
    i32 digits[8];
    i64 count = value.length - 1;
    // This check also keeps the loop below within digits[8].
    if (count != 3 && count != 4 && count != 6 && count != 8) return false;
    for (i64 i = 0; i < count; i++)
        if ((digits[i] = hex_value(value.pointer[i + 1])) < 0) return false;
    // Alpha starts opaque and stays so for the forms with three or six digits.
    u32 channel[4] = {0, 0, 0, 0xFF};
    if (count <= 4) {
        // Times 17 doubles the hex digit: A is 10, giving 170, or 0xAA.
        for (i64 c = 0; c < count; c++) channel[c] = u32(digits[c] * 17);
    } else {
        for (i64 c = 0; c < count / 2; c++) channel[c] = u32(digits[2 * c] * 16 + digits[2 * c + 1]);
    }
    *out = pack_rgba(channel);
    return true;
}

// The token points into the caller's text and copies nothing. With "  8 16", the first call
// returns "8" and leaves " 16".
Span settings_next_token(Span *rest) {
    i64 at = 0;
    while (at < rest->length && settings_is_space(rest->pointer[at])) at++;
    i64 start = at;
    while (at < rest->length && !settings_is_space(rest->pointer[at])) at++;
    Span token = {at - start, rest->pointer + start};
    *rest = Span{rest->length - at, rest->pointer + at};
    return token;
}

// A lone "_" fails, while "1_000" passes.
bool settings_all_digits(Span value) {
    bool digit = false;
    for (i64 i = 0; i < value.length; i++) {
        if (is_digit(value.pointer[i])) digit = true;
        else if (value.pointer[i] != '_') return false;
    }
    return digit;
}
