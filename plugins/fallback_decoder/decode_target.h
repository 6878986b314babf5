// Lets stb_image write its finished picture straight into the host's image
// buffer: a 4000 x 3000 photo is then not copied (and its pages not faulted
// in twice) on the way to the host, which is most of what the plug-in
// interface would otherwise cost over calling the library directly.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif
// The next request from stb_image of size bytes (or one more, when capacity
// allows) receives buffer.
void decode_target_offer(void *buffer, size_t size, size_t capacity);
// True when pixels, as returned by the library, is the offered buffer.
int decode_target_holds(const void *pixels);
// Stops offering; afterwards the library's allocations are ordinary again.
void decode_target_clear(void);

// The library's allocator.
void *decode_target_malloc(size_t size);
void *decode_target_realloc(void *p, size_t size);
void decode_target_free(void *p);
#ifdef __cplusplus
}
#endif
