/* stb_image, compiled into the decoder plug-in with only the four formats it
   offers: fewer parsers for hostile files to reach. Sides above 65535 pixels
   are refused by the library itself as a second line behind the plug-in. */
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
