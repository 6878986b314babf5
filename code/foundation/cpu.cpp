// The processor's instruction sets, asked once.
#include "cpu.h"

bool cpu_has_avx2(void) {
#if defined(__x86_64__)
    // The check may run from a static initialiser, before the compiler's own
    // start-up code filled in what it answers from.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}
