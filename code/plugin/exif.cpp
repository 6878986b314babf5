// The EXIF orientation of a JPEG (its APP1 segment) or a PNG (its eXIf
// chunk), read from the file's bytes after any decoder has read the picture,
// so that every decoder's picture is turned the same way and in one place.
// Every length and offset is checked against the block it claims to lie in;
// a block that lies is passed over as if it were not there.
#include <cstring>
#include "plugin_host.h"

namespace {

struct Block {
    const u8 *bytes;
    u64 length;
};

u32 be16(const u8 *p) { return (u32)p[0] << 8 | p[1]; }
u32 be32(const u8 *p) { return be16(p) << 16 | be16(p + 2); }

// The orientation tag of IFD0 in TIFF-structured data, 1 when there is none.
u8 tiff_orientation(Block tiff) {
    if (tiff.length < 8) return 1;
    const u8 *t = tiff.bytes;
    bool little = t[0] == 'I' && t[1] == 'I';
    if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
    auto u16_at = [&](u64 at) { return little ? (u32)t[at] | (u32)t[at + 1] << 8 : be16(t + at); };
    auto u32_at = [&](u64 at) { return little ? u16_at(at) | u16_at(at + 2) << 16 : be32(t + at); };
    if (u16_at(2) != 42) return 1;
    u64 ifd = u32_at(4);
    if (ifd < 8 || ifd > tiff.length || tiff.length - ifd < 2) return 1;
    u64 count = u16_at(ifd);
    if (count > (tiff.length - ifd - 2) / 12) return 1;  // entries past the block: a lying count
    for (u64 i = 0; i < count; i++) {
        u64 entry = ifd + 2 + i * 12;
        if (u16_at(entry) != 0x0112) continue;
        const u32 SHORT = 3;
        if (u16_at(entry + 2) != SHORT || u32_at(entry + 4) != 1) return 1;
        u32 value = u16_at(entry + 8);  // a short value sits at the start of the value field
        return value >= 1 && value <= 8 ? (u8)value : 1;
    }
    return 1;
}

const u8 exif_header[6] = {'E', 'x', 'i', 'f', 0, 0};

u8 jpeg_orientation(Block file) {
    const u8 *p = file.bytes;
    u64 at = 2;
    for (;;) {
        while (at < file.length && p[at] == 0xff && at + 1 < file.length && p[at + 1] == 0xff) at++;  // fill bytes
        if (at + 4 > file.length || p[at] != 0xff) return 1;
        u8 marker = p[at + 1];
        // The picture's data starts at the first scan: the metadata lies before it.
        if (marker == 0xda || marker == 0xd9) return 1;
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += 2;
            continue;
        }
        u64 length = be16(p + at + 2);
        if (length < 2 || length > file.length - at - 2) return 1;  // a segment longer than the file
        if (marker == 0xe1 && length >= 2 + sizeof exif_header && memcmp(p + at + 4, exif_header, 6) == 0)
            return tiff_orientation(Block{p + at + 4 + 6, length - 2 - 6});
        at += 2 + length;
    }
}

u8 png_orientation(Block file) {
    const u8 *p = file.bytes;
    u64 at = 8;
    while (at + 12 <= file.length) {
        u64 length = be32(p + at);
        if (length > file.length - at - 12) return 1;
        const u8 *type = p + at + 4;
        if (memcmp(type, "eXIf", 4) == 0) {
            Block data = {p + at + 8, length};
            // Some writers keep the JPEG segment's header in front of the TIFF data.
            if (length >= 6 && memcmp(data.bytes, exif_header, 6) == 0) data = Block{data.bytes + 6, length - 6};
            return tiff_orientation(data);
        }
        if (memcmp(type, "IEND", 4) == 0) return 1;
        at += 12 + length;
    }
    return 1;
}

}  // namespace

u8 picture_orientation(Span file_bytes) {
    if (!file_bytes.pointer || file_bytes.length < 8) return 1;
    Block file = {(const u8 *)file_bytes.pointer, (u64)file_bytes.length};
    static const u8 png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.bytes[0] == 0xff && file.bytes[1] == 0xd8) return jpeg_orientation(file);
    if (memcmp(file.bytes, png_signature, 8) == 0) return png_orientation(file);
    return 1;
}
