// The Wss tokenizer. One forward pass over the string; every failure is
// reported where it is found and ends the walk of that string.
#include "wss.h"
#include "foundation/log.h"

static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
static bool is_separator(char c) { return is_space(c) || c == ','; }

static i64 skip_spaces(Span s, i64 at) {
    while (at < s.length && is_space(s.pointer[at])) at++;
    return at;
}

static Span trimmed(Span s, i64 begin, i64 end) {
    while (begin < end && is_space(s.pointer[begin])) begin++;
    while (end > begin && is_space(s.pointer[end - 1])) end--;
    return Span{end - begin, s.pointer + begin};
}

// A failure found by one of the steps below; reported by the tokenizer itself
// so that the location prefix names it.
struct WssFailure {
    i32 error;
    i64 position;
};

// The key starts at the cursor; it runs to ':' or ',' or the end.
static WssFailure read_key(WssReader *r, WssPair *pair, bool *has_separator) {
    Span s = r->string;
    i64 begin = r->cursor, at = begin;
    if (s.pointer[at] == ':') return WssFailure{WSS_ERROR_KEY_STARTS_WITH_SEPARATOR, at};
    while (at < s.length && s.pointer[at] != ':' && s.pointer[at] != ',') at++;
    pair->key = trimmed(s, begin, at);
    *has_separator = at < s.length && s.pointer[at] == ':';
    r->cursor = at < s.length ? at + 1 : at;  // a ',' or ':' is consumed
    return WssFailure{0, 0};
}

// The quoted value ends at the first '"' not preceded by a backslash;
// escapes stay as they are for the consumer to resolve.
static WssFailure read_quoted_value(WssReader *r, WssPair *pair) {
    Span s = r->string;
    i64 begin = r->cursor + 1, at = begin;
    while (at < s.length && !(s.pointer[at] == '"' && s.pointer[at - 1] != '\\')) at++;
    if (at >= s.length) return WssFailure{WSS_ERROR_UNCLOSED_QUOTE, s.length};
    pair->value = Span{at - begin, s.pointer + begin};
    at = skip_spaces(s, at + 1);
    if (at < s.length && s.pointer[at] != ',') return WssFailure{WSS_ERROR_JUNK_AFTER_QUOTE, at};
    r->cursor = at < s.length ? at + 1 : at;
    return WssFailure{0, 0};
}

static WssFailure read_plain_value(WssReader *r, WssPair *pair) {
    Span s = r->string;
    i64 begin = r->cursor, at = begin;
    while (at < s.length && s.pointer[at] != ',') {
        if (s.pointer[at] == ':') return WssFailure{WSS_ERROR_SEPARATOR_IN_VALUE, at};
        at++;
    }
    pair->value = trimmed(s, begin, at);
    r->cursor = at < s.length ? at + 1 : at;
    return WssFailure{0, 0};
}

static WssFailure read_value(WssReader *r, WssPair *pair) {
    Span s = r->string;
    r->cursor = skip_spaces(s, r->cursor);
    i64 at = r->cursor;
    if (at >= s.length || s.pointer[at] == ',' || s.pointer[at] == ':')
        return WssFailure{WSS_ERROR_NO_VALUE, at};
    pair->has_value = true;
    return s.pointer[at] == '"' ? read_quoted_value(r, pair) : read_plain_value(r, pair);
}

WssOutcome wss_parse_next_key_and_value(WssReader *r, WssPair *pair, i32 *error, i64 *error_position) {
    Span s = r->string;
    *pair = WssPair{Span{0, ""}, Span{0, ""}, false};
    while (r->cursor < s.length && is_separator(s.pointer[r->cursor])) r->cursor++;
    if (r->cursor >= s.length) return WSS_END;

    bool has_separator = false;
    WssFailure failure = read_key(r, pair, &has_separator);
    if (!failure.error && has_separator) failure = read_value(r, pair);
    if (!failure.error) return WSS_PAIR;

    // The string is abandoned: park the cursor at its end.
    r->cursor = s.length;
    if (error) *error = failure.error;
    if (error_position) *error_position = failure.position;
    i64 position = failure.position;
    i64 start = position > 12 ? position - 12 : 0;
    i64 end = position < s.length ? position : s.length;
    int window_length = (int)(end - start);
    const char *window = s.pointer + start;
    char found = position < s.length ? s.pointer[position] : r->end_byte;
    int at = (int)position;
    log_message("-----%i %i-----\n", (int)start, (int)end);
    switch (failure.error) {
    case WSS_ERROR_KEY_STARTS_WITH_SEPARATOR:
        LOG_FAULT("Wss PARSE ERROR: expected start of key or end of Wss string, found key/value "
                  "separator (:) at %i. Around [%.*s]\n", at, window_length, window);
        break;
    case WSS_ERROR_NO_VALUE:
        LOG_FAULT("Wss PARSE ERROR: expected start of value after ':', found (%c) at %i. "
                  "Around [%.*s]\n", found, at, window_length, window);
        break;
    case WSS_ERROR_UNCLOSED_QUOTE:
        LOG_FAULT("Wss PARSE ERROR at %i: expected end of quoted value (\") but reached end of "
                  "Wss string. Around [%.*s]\n", at, window_length, window);
        break;
    case WSS_ERROR_JUNK_AFTER_QUOTE:
        LOG_FAULT("Wss PARSE ERROR: unexpected character after quoted value (%c) at %i, "
                  "expected ',' or EOS. Around [%.*s]\n", found, at, window_length, window);
        break;
    default:
        LOG_FAULT("Wss PARSE ERROR: expected end of value marker (',' or EOS), found key/value "
                  "separator (:) at %i. Around [%.*s]\n", at, window_length, window);
        break;
    }
    return WSS_ERROR;
}
