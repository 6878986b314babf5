// Run-length coded BMPs (RLE8 and RLE4), which stb_image does not read:
// decoded here, every run checked against its row and the picture first.
#pragma once
#include <cstdint>
#include "plugin/plugin_api.h"

enum BmpRleVerdict {
    BMP_RLE_NOT_RLE,    // not a BMP of either kind: the library's business
    BMP_RLE_DECODED,    // out holds the picture
    BMP_RLE_REFUSED,    // a broken header or palette, a run past its row or the picture
    BMP_RLE_TRUNCATED,  // the data ends before the picture does
    BMP_RLE_NO_IMAGE,   // the host refused or could not create the image
};

// Pixels are written R, G, B, A; those a delta or an early end passes over
// are transparent.
BmpRleVerdict decode_bmp_rle(const uint8_t *bytes, uint64_t length, const PluginDescriptor *host, PluginImage *out);
