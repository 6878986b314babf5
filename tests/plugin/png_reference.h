// libpng's decode of a PNG file, as the plug-in tests hold every decoder to it.
#pragma once
#include <vector>
#include "foundation/types.h"

// R, G, B, A bytes of the file, with its colour-management chunks ignored and
// 16-bit samples cut to their high byte; false when libpng refuses the file.
bool reference_decode(const std::vector<u8> &file, std::vector<u8> *rgba, u32 *width, u32 *height);
bool sixteen_bit(const std::vector<u8> &png);
