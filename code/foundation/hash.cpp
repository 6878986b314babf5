#include "foundation/hash.h"

#include <cstring>

u64 hash_bytes(const u8 *bytes, i64 size) {
    // Eight bytes a step, so hashing a large file or picture costs little beside reading it.
    u64 h = 0x9e3779b97f4a7c15ull ^ (u64)size;
    i64 i = 0;
    for (; i + 8 <= size; i += 8) {
        u64 word;
        memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    for (; i < size; i++) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}
