// The allocator stb_image runs on inside the plug-in, and the buffer offer
// that lets it decode straight into the host's image.
#include "decode_target.h"
#include <cstdlib>
#include <cstring>

// The library allocates its final picture with width x height x 4 bytes (the
// JPEG reader asks for one more, which a power-of-two capacity usually has
// room for), but an intermediate buffer may happen to have that size too. One
// that the library grows or frees is therefore given back to it as ordinary
// memory, or just forgotten, never handed to the C heap; the plug-in then
// copies the finished picture as usual.
enum TargetState { TARGET_IDLE, TARGET_OFFERED, TARGET_TAKEN, TARGET_RELEASED };

struct Target {
    void *buffer;
    size_t size, capacity;
    TargetState state;
};

static thread_local Target target;

void decode_target_offer(void *buffer, size_t size, size_t capacity) {
    target = Target{buffer, size, capacity, TARGET_OFFERED};
}

static bool is_target(const void *p) { return p && target.state == TARGET_TAKEN && p == target.buffer; }

int decode_target_holds(const void *pixels) { return is_target(pixels); }

void decode_target_clear(void) { target = Target{}; }

void *decode_target_malloc(size_t size) {
    if (target.state == TARGET_OFFERED && size >= target.size && size <= target.size + 1 &&
        size <= target.capacity) {
        target.state = TARGET_TAKEN;
        return target.buffer;
    }
    return malloc(size);
}

void *decode_target_realloc(void *p, size_t size) {
    if (!is_target(p)) return realloc(p, size);
    void *moved = malloc(size);
    if (!moved) return nullptr;  // the library then frees p, which releases it
    memcpy(moved, p, size < target.capacity ? size : target.capacity);
    target.state = TARGET_RELEASED;
    return moved;
}

void decode_target_free(void *p) {
    if (is_target(p)) {
        target.state = TARGET_RELEASED;
        return;
    }
    free(p);
}
