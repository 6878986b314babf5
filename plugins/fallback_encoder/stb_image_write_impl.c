/* stb_image_write, compiled into the encoder plug-in; output goes to memory
   only, never to files of its own. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
