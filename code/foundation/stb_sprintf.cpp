// The one translation unit that compiles stb_sprintf.
// Aligned accesses only: the unaligned fast path is undefined behaviour in C++
// and the sanitizer build rejects it.
#define STB_SPRINTF_NOUNALIGNED
#define STB_SPRINTF_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#endif
#include <stb_sprintf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
