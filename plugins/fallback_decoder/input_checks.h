// Checks made before stb_image sees a file: that it holds all the data its
// header promises, for the formats whose readers fill missing data with zeros
// instead of failing, and that it has none of the structures this release of
// the library mishandles.
#pragma once
#include <cstdint>

enum InputVerdict {
    INPUT_OK,         // stb_image may judge the rest by itself
    INPUT_REFUSED,    // a structure the library would mishandle
    INPUT_TRUNCATED,  // the data cannot fill the picture the header declares
};

struct InputCheck {
    InputVerdict verdict;
    // PNG chunks of no length before the first data the library would copy
    // from a null buffer; the plug-in hands it a copy without them.
    uint32_t empty_leading_idat;
};

// Refuses a PNG whose chunks up to IEND run past the end of the file or whose
// image data is too short to inflate into its rows, a BMP whose pixel rows or a
// GIF whose first image (or its LZW data) is cut short, and any JPEG that the
// walk in jpeg_check.cpp does not pass.
InputCheck check_input(const uint8_t *bytes, uint64_t length);

// The file with the empty chunks check_input counted removed, into out (which
// holds length bytes); returns the new length.
uint64_t copy_without_empty_idat(const uint8_t *bytes, uint64_t length, uint8_t *out);

// The JPEG walk, from just after the start-of-image marker.
InputVerdict jpeg_check(const uint8_t *bytes, uint64_t length, uint64_t at);

// The host's pixel limit: the walks leave larger pictures to the size check
// (a JPEG frame above it is refused before the walk allocates for it).
constexpr uint64_t INPUT_CHECK_MAX_PIXELS = uint64_t(1) << 28;
