// fallback_decoder: decodes PNG, JPEG, GIF and BMP with stb_image (and
// run-length BMPs with its own reader) into images the host owns. Declared
// at the lowest priority so that any other plug-in offering the same
// extension is preferred.
#include <climits>
#include <cstdlib>
#include <stb_image.h>
#include "bmp_rle.h"
#include "decode_target.h"
#include "input_checks.h"
#include "plugin/plugin_api.h"

// The three symbols the library exports; everything else stays hidden.
extern "C" {
PLUGIN_EXPORT extern const PluginDecoder decoders[5];
PLUGIN_EXPORT extern PluginDescriptor plugin;
PLUGIN_EXPORT PluginDescriptor *init_plugin(void);
}

enum : int32_t {
    DECODE_OK = 0,
    DECODE_FAILED = 1,        // not an image stb_image can read
    DECODE_NO_IMAGE = 2,      // the host refused or could not create the image
    DECODE_PIXELS_REFUSED = 3,
    DECODE_TRUNCATED = PLUGIN_DECODE_TRUNCATED,
};

static int32_t decode(const PluginFileSpan *file, PluginImage *out);

static const char description[] =
    "This plugin is a lazy fallback decoder for png/bmp/jpg/gif, it is not necessarily secure nor support all "
    "file features. It is highly recommended to use other plugins that have a higher priority than this one. "
    "Made using stb_image.h, see: https://github.com/nothings/stb";

const PluginDecoder decoders[5] = {
    {3, "png", -9999, 0, decode}, {3, "jpg", -9999, 0, decode}, {4, "jpeg", -9999, 0, decode},
    {3, "gif", -9999, 0, decode}, {3, "bmp", -9999, 0, decode},
};

PluginDescriptor plugin = {
    1, sizeof description - 1, description, 5, decoders, 0, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

PluginDescriptor *init_plugin(void) { return &plugin; }

static int32_t decode_checked(const stbi_uc *bytes, int length, PluginImage *out);

static int32_t decode(const PluginFileSpan *file, PluginImage *out) {
    if (!file || !out || !file->bytes || file->length == 0) return DECODE_FAILED;
    // stb_image counts bytes in an int: a longer file would wrap.
    if (file->length > (uint64_t)INT_MAX) return DECODE_FAILED;
    if (!plugin.create_image || !plugin.set_pixels || !plugin.free_image) return DECODE_NO_IMAGE;

    switch (decode_bmp_rle(file->bytes, file->length, &plugin, out)) {
    case BMP_RLE_NOT_RLE: break;
    case BMP_RLE_DECODED: return DECODE_OK;
    case BMP_RLE_REFUSED: return DECODE_FAILED;
    case BMP_RLE_TRUNCATED: return DECODE_TRUNCATED;
    case BMP_RLE_NO_IMAGE: return DECODE_NO_IMAGE;
    }
    InputCheck check = check_input(file->bytes, file->length);
    if (check.verdict == INPUT_REFUSED) return DECODE_FAILED;
    if (check.verdict == INPUT_TRUNCATED) return DECODE_TRUNCATED;
    if (check.empty_leading_idat == 0) return decode_checked(file->bytes, (int)file->length, out);
    // The library copies an empty chunk from the image data it has not
    // allocated yet; without the chunk the file means the same.
    stbi_uc *copy = (stbi_uc *)malloc((size_t)file->length);
    if (!copy) return DECODE_FAILED;
    uint64_t length = copy_without_empty_idat(file->bytes, file->length, copy);
    int32_t result = decode_checked(copy, (int)length, out);
    free(copy);
    return result;
}

static int32_t decode_checked(const stbi_uc *bytes, int length, PluginImage *out) {
    // The header alone gives the size, so an oversized image is refused, and
    // the host's image created, before the library allocates anything for it.
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return DECODE_FAILED;
    // A top-down BMP reports its height negated.
    if (height < 0 && height != INT_MIN) height = -height;
    // The host refuses a size past the limits itself, and so learns it for
    // the user's message.
    PluginImage image = {};
    PluginImageSize size = {width, height};
    if (plugin.create_image(&image, &size) != 0) return DECODE_NO_IMAGE;
    uint64_t pixel_bytes = (uint64_t)width * (uint64_t)height * 4;

    int decoded_width = 0, decoded_height = 0;
    decode_target_offer(image.pixels, (size_t)pixel_bytes, (size_t)image.capacity);
    stbi_uc *pixels = stbi_load_from_memory(bytes, length, &decoded_width, &decoded_height, &channels, 4);
    // In place, the decoded pixels are the host's buffer: nothing to copy or free.
    bool in_place = decode_target_holds(pixels);
    decode_target_clear();
    if (!pixels || decoded_width != width || decoded_height != height) {
        if (!in_place) stbi_image_free(pixels);
        plugin.free_image(&image);
        return DECODE_FAILED;
    }
    int32_t refused = plugin.set_pixels(&image, pixel_bytes, pixels);
    if (!in_place) stbi_image_free(pixels);
    if (refused) {
        plugin.free_image(&image);
        return DECODE_PIXELS_REFUSED;
    }
    *out = image;
    return DECODE_OK;
}
