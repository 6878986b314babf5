// The two formatting services: the diagnostic log on standard output and
// bounded formatting into a caller's buffer, both through stb_sprintf.
#pragma once
#include <cstdarg>
#include "types.h"

void log_message(const char *format, ...) PRINTF_LIKE(1, 2);
void log_message_v(const char *format, va_list args);

// Always NUL-terminated within capacity; returns the length of the full text.
// With a null buffer and capacity 0 it only counts.
i64 format_text(char *buffer, i64 capacity, const char *format, ...) PRINTF_LIKE(3, 4);
i64 format_text_v(char *buffer, i64 capacity, const char *format, va_list args);

// Reports a fault with the "[function:line] " prefix.
#define LOG_FAULT(...)                                 \
    do {                                               \
        log_message("[%s:%i] ", __func__, __LINE__);   \
        log_message(__VA_ARGS__);                      \
    } while (0)
