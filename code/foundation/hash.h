// A quick 64-bit hash of bytes, to tell whether they changed; not for security.
#pragma once
#include "foundation/types.h"

u64 hash_bytes(const u8 *bytes, i64 size);
