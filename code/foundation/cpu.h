// Hot loops built for more than one instruction set, picked once at run time
// by what the processor has. A function pointer works on every object format;
// the loader-resolved clones of ELF do not exist elsewhere.
#pragma once
#include "types.h"

bool cpu_has_avx2(void);

// Defines static void name params that runs name##_body args, compiled once
// for the baseline and, on x86-64, once more for AVX2. The body is forced
// inline so each copy compiles it for its own instruction set.
#define CPU_BODY static inline __attribute__((always_inline))
#if defined(__x86_64__)
#define CPU_VARIANTS(name, params, args)                                                        \
    __attribute__((target("avx2"))) static void name##_avx2 params { name##_body args; }      \
    static void name##_baseline params { name##_body args; }                                   \
    static void name params {                                                                  \
        static void(*const chosen) params = cpu_has_avx2() ? name##_avx2 : name##_baseline;    \
        chosen args;                                                                           \
    }
#else
#define CPU_VARIANTS(name, params, args) \
    static void name params { name##_body args; }
#endif
