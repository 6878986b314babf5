// The value syntax of config/settings.txt: booleans, integers, decimals,
// colours and token lists. Every reader takes the value as a span and never
// looks past it.
#pragma once
#include "foundation/types.h"

// Integers above this saturate, so outside digits can never overflow; every
// key then checks its own range.
static const i64 SETTINGS_INTEGER_LIMIT = (i64)1 << 40;

bool settings_is_space(char c);  // space, tab, carriage return, line feed
// "1", y/Y, and ok, yes, true in any mix of cases; everything else is off.
bool settings_boolean(Span value);
// Digits from the start, underscores skipped; no sign; no digits give 0.
i64 settings_integer(Span value);
// Like settings_integer, with a leading minus sign allowed.
i64 settings_signed_integer(Span value);
// An optional minus sign, digits, a dot and fraction digits; underscores skipped.
f64 settings_decimal(Span value);
// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" as 0xAARRGGBB in *out. Without
// "#", a number's low byte as red, opaque. Anything else (other digit counts,
// letters after the digits, an empty value) is false and leaves *out alone.
bool settings_colour(Span value, u32 *out);

// The next token of *rest (a run of non-space bytes); *rest moves past it.
// Empty when nothing is left.
Span settings_next_token(Span *rest);
// Whether the whole span consists of digits and underscores, with one digit at least.
bool settings_all_digits(Span value);
