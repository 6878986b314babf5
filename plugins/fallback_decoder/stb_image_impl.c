/* stb_image, compiled into the decoder plug-in with only the four formats it
   offers: fewer parsers for hostile files to reach. Sides above 65535 pixels
   are refused by the library itself as a second line behind the plug-in.
   Its allocations go through decode_target.cpp so that the finished picture
   can land in the host's buffer. */
#include "decode_target.h"

#define STBI_MALLOC(size) decode_target_malloc(size)
#define STBI_REALLOC(p, size) decode_target_realloc(p, size)
#define STBI_FREE(p) decode_target_free(p)

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 65535
#include <stb_image.h>
