// Checks made before stb_image sees a file: that it holds all the data its
// header promises, for the formats whose readers fill missing data with zeros
// instead of failing, and that it has none of the structures this release of
// the library mishandles.
#pragma once
#include <cstdint>

// False when a PNG's chunks up to IEND, a BMP's pixel rows or a GIF's first
// image run past the end of the file, or a JPEG defines a Huffman table of more
// than 256 codes or scans with a table it never defined; true for anything
// else, which stb_image then judges by itself.
bool input_is_acceptable(const uint8_t *bytes, uint64_t length);
