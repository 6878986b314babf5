// The services the host writes into every descriptor (six, and get_option
// from version 3 on). Everything a codec hands back is allocated here, from
// the calling thread's allocator, so the host owns and frees it like any of
// its own buffers.
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include "plugin_host.h"
#include "platform/platform.h"

void *host_allocate(u64 size) { return mem_alloc(size); }

void *host_reallocate(void *pointer, u64 size) { return mem_realloc(pointer, size); }

void host_free(void *pointer) { mem_free(pointer); }

// Each thread decodes under its own limit: imports decode on a worker while
// the interface thread may paste.
static thread_local u64 picture_limit;
static thread_local PluginImageSize refused_size;

void host_set_picture_limit(u64 pixels) { picture_limit = pixels; }

bool host_take_refused_size(PluginImageSize *size) {
    if (refused_size.width == 0) return false;
    *size = refused_size;
    refused_size = PluginImageSize{};
    return true;
}

// A fresh picture's pages cost the kernel's zeroing at their first touch (0.5
// to 3 ms per MiB on the machines measured), paid by whichever thread touches
// them first. While a decoder fills a large picture, a helper thread faults
// the pages in ahead of it on another core; faulting in changes no byte, so
// the two never conflict. One helper per decoding thread, ended before its
// picture is freed or handed on.
static constexpr u64 PREFAULT_BYTES = 8ull << 20;

struct PrefaultHelper {
    std::thread thread;
    ~PrefaultHelper() {
        if (thread.joinable()) thread.join();
    }
};
static thread_local PrefaultHelper prefault_helper;

void host_end_prefault(void) {
    if (prefault_helper.thread.joinable()) prefault_helper.thread.join();
}

static void start_prefault(void *pixels, u64 bytes) {
    host_end_prefault();
    if (bytes < PREFAULT_BYTES) return;
    try {
        prefault_helper.thread = std::thread(platform_prefault, pixels, bytes);
    } catch (const std::system_error &) {
        // Without a thread the decoder faults the pages in itself, as it would anyway.
    }
}

i32 host_create_image(PluginImage *out, const PluginImageSize *size) {
    if (!out || !size) return 1;
    u64 bytes = 0;
    if (!image_bytes(size->width, size->height, &bytes)) {
        // A real size past the program's limits is a refusal the user is told of.
        if (size->width > 0 && size->height > 0) refused_size = *size;
        return 1;
    }
    if (picture_limit && bytes / 4 >= picture_limit) {
        refused_size = *size;
        return 3;
    }
    // A power of two, so that later size changes of the canvas often fit.
    u64 capacity = next_power_of_two(bytes);
    void *pixels = mem_alloc(capacity);
    if (!pixels) return 2;
    start_prefault(pixels, bytes);
    *out = PluginImage{};
    out->width = size->width;
    out->height = size->height;
    out->pixels = (u8 *)pixels;
    out->capacity = capacity;
    return 0;
}

void host_free_image(PluginImage *image) {
    if (!image) return;
    host_end_prefault();
    mem_free(image->pixels);
    memset(image, 0, sizeof *image);
}

// True when every one of count pixels has alpha 255: one AND over the whole
// run, eight bytes at a time, which the compiler vectorises.
static bool all_opaque(const u8 *pixels, u64 count) {
    u64 all = ~(u64)0;
    u64 i = 0;
    for (; i + 2 <= count; i += 2) {
        u64 two;
        memcpy(&two, pixels + i * 4, 8);
        all &= two;
    }
    const u64 alphas = 0xff000000ff000000ull;  // pixel bytes R, G, B, A in a little-endian word
    bool opaque = (all & alphas) == alphas;
    return opaque && (i == count || pixels[i * 4 + 3] == 255);
}

// Alpha bytes of count pixels: bit 0 when any is not 255, bits 0 and 1 once
// one lies strictly between 0 and 255 (nothing more can be learnt after that).
static u8 alpha_flags(const u8 *pixels, u64 count, u8 flags) {
    // Runs of opaque pixels, the common case, are passed over a run at a time.
    const u64 run = 256;
    for (u64 start = 0; start < count; start += run) {
        u64 n = count - start < run ? count - start : run;
        const u8 *p = pixels + start * 4;
        if (all_opaque(p, n)) continue;
        for (u64 i = 0; i < n; i++) {
            u8 a = p[i * 4 + 3];
            if (a != 255 && a != 0) return IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
            if (a != 255) flags = IMAGE_HAS_TRANSPARENCY;
        }
    }
    return flags;
}

// While the host runs a decoder, the alpha flags are left to the pass that
// brings the pixels into host order, which reads every pixel anyway.
static thread_local bool alpha_scan_deferred;

void host_defer_alpha_scan(bool deferred) { alpha_scan_deferred = deferred; }

i32 host_set_pixels(PluginImage *image, u64 length, const void *source) {
    if (!image || !image->pixels || (length && !source)) return 1;
    if (length > image->capacity) return 1;
    u64 bytes = 0;
    if (!image_bytes(image->width, image->height, &bytes) || bytes > image->capacity) return 1;
    if (alpha_scan_deferred) {
        if (source != image->pixels) memcpy(image->pixels, source, (size_t)length);
        image->flags = (u8)(image->flags & ~(IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA));
        return 0;
    }
    // Only the pixels just written are scanned: the rest of a fresh buffer
    // holds nothing meaningful.
    u64 scan_bytes = (length < bytes ? length : bytes) & ~(u64)3;
    const u64 block = 1u << 16;  // a multiple of 4
    const u8 *from = (const u8 *)source;
    u8 flags = 0;
    if (from == image->pixels) {
        // The decoder wrote straight into the buffer: nothing to copy. Its last
        // rows are still in the cache, so the scan starts there and leaves the
        // first rows cached for the pass that usually follows (the exchange of
        // red and blue). The flags do not depend on the order.
        for (u64 end = scan_bytes; end > 0 && !(flags & IMAGE_HAS_PARTIAL_ALPHA);) {
            u64 n = end < block ? end : block;
            end -= n;
            flags = alpha_flags(image->pixels + end, n / 4, flags);
        }
    } else {
        // Copied and scanned in cache-sized blocks, so that a large image is
        // read from memory once rather than twice.
        for (u64 at = 0; at < length; at += block) {
            u64 n = length - at < block ? length - at : block;
            memcpy(image->pixels + at, from + at, n);
            if (at < scan_bytes && !(flags & IMAGE_HAS_PARTIAL_ALPHA)) {
                u64 m = scan_bytes - at < n ? scan_bytes - at : n;
                flags = alpha_flags(image->pixels + at, m / 4, flags);
            }
        }
    }
    image->flags = (u8)(image->flags & ~(IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA)) | flags;
    return 0;
}

void plugin_fill_host_services(PluginDescriptor *descriptor) {
    descriptor->allocate = host_allocate;
    descriptor->reallocate = host_reallocate;
    descriptor->free = host_free;
    descriptor->create_image = host_create_image;
    descriptor->free_image = host_free_image;
    descriptor->set_pixels = host_set_pixels;
    // An older record ends before this field: writing it would hit whatever
    // the plug-in keeps after its descriptor.
    if (descriptor->version >= PLUGIN_VERSION_OPTIONS) descriptor->get_option = host_get_option;
}

// ---------------------------------------------------------------- options

// A save runs on a worker while the window (and a change of an option) stays
// live, so the values are atomic.
struct HostOption {
    const char *name;
    i64 low, high;
    std::atomic<i64> value;
};
static HostOption options[] = {
    {"jpeg_quality", 1, 100, {HOST_JPEG_QUALITY_DEFAULT}},
    {"gif_dither", 0, 1, {1}},
};

static HostOption *option_named(Span name) {
    for (HostOption &o : options)
        if ((i64)strlen(o.name) == name.length && memcmp(o.name, name.pointer, (size_t)name.length) == 0) return &o;
    return nullptr;
}

bool host_set_option(Span name, i64 value) {
    HostOption *o = option_named(name);
    if (!o || value < o->low || value > o->high) return false;
    o->value.store(value, std::memory_order_relaxed);
    return true;
}

i64 host_option(Span name) {
    HostOption *o = option_named(name);
    return o ? o->value.load(std::memory_order_relaxed) : 0;
}

i32 host_get_option(u64 name_length, const char *name, i64 *value) {
    if (!name || !value || name_length > 64) return PLUGIN_OPTION_UNKNOWN;
    HostOption *o = option_named(Span{(i64)name_length, name});
    if (!o) return PLUGIN_OPTION_UNKNOWN;
    *value = o->value.load(std::memory_order_relaxed);
    return PLUGIN_OPTION_FOUND;
}
