// Shared helpers of the plug-in tests: the delivered plug-ins loaded from the
// build tree, test files from the repository, and images built in memory.
#pragma once
#include <string>
#include <vector>
#include "plugin/plugin_host.h"

static inline std::string source_path(const std::string &relative) { return PELLIMO_SOURCE_DIR + relative; }
static inline std::string build_path(const std::string &relative) { return PELLIMO_BUILD_DIR + relative; }
static inline Span span_of(const std::string &s) { return Span{(i64)s.size(), s.data()}; }

std::vector<u8> read_bytes(const std::string &path);
std::vector<std::string> files_in(const std::string &directory);  // sorted full paths

// A fresh plug-in list with fallback_decoder and fallback_encoder from build/plugins/.
void load_delivered_plugins();
// A fresh plug-in list with fast_codecs alone.
void load_fast_plugin();

// Decodes bytes with the loaded decoder for extension (host order on success).
i32 decode_with(const char *extension, const std::vector<u8> &bytes, Image *out);

// Host-order image (0xAARRGGBB values) of width x height from pixels; freed with free_image.
Image make_image(i64 width, i64 height, const std::vector<u32> &pixels);
