// Wss: the key:value style strings of the interface file. The tokenizer hands
// out one pair at a time as spans into the string it was given; it never
// allocates, copies or reads outside the string.
#pragma once
#include "foundation/types.h"

struct WssReader {
    Span string;
    i64 cursor;     // only moves forward
    char end_byte;  // the byte that ended the string in its source; shown when a value is missing at the end
};

struct WssPair {
    Span key;
    Span value;     // empty for a flag key
    bool has_value;
};

enum WssOutcome : i32 { WSS_PAIR = 0, WSS_END = 1, WSS_ERROR = 2 };

// The five syntax errors; the number is the one shown to the user.
enum WssError : i32 {
    WSS_ERROR_KEY_STARTS_WITH_SEPARATOR = 1,
    WSS_ERROR_NO_VALUE = 2,
    WSS_ERROR_UNCLOSED_QUOTE = 3,
    WSS_ERROR_JUNK_AFTER_QUOTE = 4,
    WSS_ERROR_SEPARATOR_IN_VALUE = 5,
};

static inline WssReader wss_reader(Span string) { return WssReader{string, 0, '\n'}; }

// Delivers the next pair, or the end, or reports an error on standard output.
// After WSS_ERROR the string is abandoned; error and error_position (both
// optional) tell which error and where.
WssOutcome wss_parse_next_key_and_value(WssReader *reader, WssPair *pair,
                                        i32 *error = nullptr, i64 *error_position = nullptr);
