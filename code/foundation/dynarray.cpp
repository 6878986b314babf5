// Growable array of fixed-size elements over the allocator context.
#include <cstring>
#include "memory.h"

u64 next_power_of_two(u64 n) {
    if (n <= 1) return 1;
    if (n > ((u64)1 << 63)) return 0;
    u64 p = 1;
    while (p < n) p <<= 1;
    return p;
}

// capacity * element_size, or false when it does not fit in a signed 64-bit size.
static bool array_bytes(i64 capacity, i64 element_size, u64 *bytes) {
    if (capacity <= 0 || element_size <= 0) return false;
    if ((u64)capacity > (u64)INT64_MAX / (u64)element_size) return false;
    *bytes = (u64)capacity * (u64)element_size;
    return true;
}

bool dynarray_create(DynArray *array, i64 element_size, i64 count) {
    *array = DynArray{};
    u64 capacity = count <= 1 ? 1 : next_power_of_two((u64)count);
    u64 bytes;
    if (capacity == 0 || capacity > (u64)INT64_MAX) return false;
    if (!array_bytes((i64)capacity, element_size, &bytes)) return false;
    void *data = mem_alloc(bytes);
    if (!data) return false;
    array->data = data;
    array->capacity = (i64)capacity;
    return true;
}

i64 dynarray_push(DynArray *array, i64 element_size, const void *element) {
    if (array->length == array->capacity) {
        // An array whose creation failed (capacity 0) grows from one slot
        // instead of doubling nothing forever.
        i64 capacity = array->capacity > 0 ? array->capacity : 1;
        while (capacity <= array->length) {
            if (capacity > INT64_MAX / 2) return -1;
            capacity *= 2;
        }
        u64 bytes;
        if (!array_bytes(capacity, element_size, &bytes)) return -1;
        void *data = mem_realloc(array->data, bytes);
        if (!data) return -1;
        array->data = data;
        array->capacity = capacity;
    }
    if (element) memcpy((u8 *)array->data + array->length * element_size, element, (size_t)element_size);
    return ++array->length;
}

void dynarray_free(DynArray *array) {
    mem_free(array->data);
    *array = DynArray{};
}
