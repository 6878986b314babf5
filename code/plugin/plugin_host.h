// The host side of the codec plug-ins: the plug-in list, loading, codec choice,
// and running a codec on host images.
#pragma once
#include "foundation/memory.h"
#include "plugin/plugin_api.h"

// Index into the plug-in list (0 = no plug-in) and into that plug-in's table.
struct CodecRef {
    u8 plugin;
    u8 index;
};

// Plug-in and codec indices are single bytes, so the host looks at no more
// than this many plug-ins (after entry 0) and codecs per table.
enum { PLUGIN_MAX_COUNT = 255, PLUGIN_MAX_CODECS = 255 };

// Host results that are not a codec's own code.
enum : i32 {
    CODEC_MISSING = -1,    // the reference names no codec
    CODEC_BAD_IMAGE = -2,  // a decoder reported success with an unusable image record
    CODEC_NO_MEMORY = -3,  // the host's own copy for the encoder could not be had
};

// ---------------------------------------------------------------- the list
bool plugins_create_list(void);         // capacity 32, entry 0 all zero; false when out of memory
DynArray *plugin_list(void);            // PluginDescriptor elements
const PluginDescriptor *plugin_at(u8 index);  // null outside the list

// Writes the host services (those of its version) into the plug-in's own descriptor and appends a
// copy to the list. False when the list is full or cannot grow.
bool plugins_add(PluginDescriptor *descriptor);

// Loads one library and adds its descriptor; false when it cannot be used.
bool plugins_load_library(Span path);
// Loads plugins_directory/<folder>/<name>.so (the directory ends with or
// without '/'); libraries that cannot be used are skipped.
void plugins_load_directory(Span plugins_directory);
// Start-up: creates the list and loads plugins/ beside the executable.
void plugins_start_up(void);

// ---------------------------------------------------------------- host services
void plugin_fill_host_services(PluginDescriptor *descriptor);
void *host_allocate(u64 size);
void *host_reallocate(void *pointer, u64 size);
void host_free(void *pointer);
// 0 ok; 1 the size is not positive or above the limits; 2 out of memory; 3 at
// or above the user's picture limit (see host_set_picture_limit).
i32 host_create_image(PluginImage *out, const PluginImageSize *size);
// Pictures of at least this many pixels are refused by host_create_image on
// the calling thread; 0 leaves only the program's own limit.
void host_set_picture_limit(u64 pixels);
// The size of the last picture this thread refused for the user's limit or
// the program's own, once: false when none was refused since the last call.
bool host_take_refused_size(PluginImageSize *size);
void host_free_image(PluginImage *image);
// Waits for the helper that faults in this thread's newest large picture
// (host_create_image starts it); a picture is handed on only after this.
void host_end_prefault(void);
// 0 ok; 1 the data is longer than the buffer (or the record is unusable).
i32 host_set_pixels(PluginImage *image, u64 length, const void *source);
// While deferred (on this thread), set pixels copies but leaves the alpha
// flags to the caller, which computes them in its own pass over the pixels.
void host_defer_alpha_scan(bool deferred);

// The options encoders ask for by name (get_option): "jpeg_quality" 1 to 100,
// "gif_dither" 0 or 1. False for an unknown name or a value out of its range,
// which leaves the option as it was.
enum : i64 { HOST_JPEG_QUALITY_DEFAULT = 92 };
bool host_set_option(Span name, i64 value);
i64 host_option(Span name);  // 0 for an unknown name
i32 host_get_option(u64 name_length, const char *name, i64 *value);

// ---------------------------------------------------------------- codec choice
// The bytes after the last dot of the last path component; empty without a dot.
Span path_extension(Span path);

// Two extensions name the same format: equal but for the case of ASCII
// letters, and not empty.
bool extensions_equal(Span a, Span b);
// Longer extensions in a plug-in's table are never matched.
enum : i64 { PATH_EXTENSION_LIMIT = 64 };

// Chosen without regard to case: plug-ins declare lower case, files come in any.
CodecRef find_decoder(Span extension);  // plugin 0 when none
// An extension no encoder declares falls back to its usual spelling
// (jpeg and jpe to jpg, tiff to tif).
CodecRef find_encoder(Span extension);
const PluginDecoder *decoder_at(CodecRef ref);  // null when ref names none
const PluginEncoder *encoder_at(CodecRef ref);

// ---------------------------------------------------------------- running codecs
// Exchanges the red and blue bytes of every pixel (host order <-> plug-in order).
void swap_red_blue(Image *image);

// Decodes with the chosen decoder; on success the pixels are in host order
// (B, G, R, A). The decoder's code on failure, with out untouched.
i32 decode_image(CodecRef decoder, Span file_bytes, Image *out);
void free_image(Image *image);

// Encodes host-order pixels; for a plug-in of the first interface version the
// image is exchanged to R, G, B, A for the call and back afterwards. On success out holds bytes to release with mem_free.
i32 encode_image(CodecRef encoder, Image *image, PluginFileSpan *out);

// ---------------------------------------------------------------- orientation
// The EXIF orientation (1 to 8, 1 = as stored) of a JPEG or PNG file's bytes;
// 1 for other formats, no EXIF data, or data whose lengths or offsets lie.
u8 picture_orientation(Span file_bytes);

// ---------------------------------------------------------------- saving
// Encodes the canvas and writes it to path, replacing the file. 0 ok (the caller
// makes path its document's path), the encoder's code (below 1000),
// CODEC_NO_MEMORY, or the platform's write code * 1000 plus the FileError the
// system gave. For a format without alpha a picture with any alpha below 255
// is encoded from a copy flattened over the flatten background.
i32 save_image_with_encoder(Image *canvas, CodecRef encoder, Span path);
enum : i32 { SAVE_WRITE_CODE_SCALE = 1000 };

// JPEG (jpg, jpeg, jpe in any case) keeps no alpha.
bool format_keeps_no_alpha(Span extension);
enum : u32 { SAVE_FLATTEN_WHITE = 0xffffffffu };
// What later saves flatten over (white until set); any thread may save.
void save_set_flatten_background(u32 pixel);
// Whether the last successful save flattened transparency, once.
bool save_take_flattened(void);
