// A walk of a JPEG's entropy-coded data, made before stb_image sees it.
//
// The library's bit reader stops loading at the marker that ends a scan's data
// and then lets its count of buffered bits go negative when a block needs more
// bits than are left; the next load shifts by 32 or more, which is undefined,
// and the blocks it goes on decoding are zeros: a few hundred bytes can declare
// 16384 x 16384 pixels and be shown as a picture of nothing. So every scan is
// decoded here down to its Huffman symbols, as the library would decode it, and
// a file whose blocks need a bit beyond their data is refused as truncated.
// Nothing is dequantised or transformed; the only state kept across scans is
// which coefficients of each block are non-zero, because the bits a
// progressive refinement scan carries depend on it.
#include <cstdlib>
#include <cstring>
#include "input_checks.h"

namespace {

uint32_t be16(const uint8_t *p) { return (uint32_t)p[0] << 8 | p[1]; }

// Natural-order position of each zig-zag index; the 15 entries past 63 catch
// runs that overshoot the block, as the library's own table does.
const uint8_t dezigzag[64 + 15] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20,
    13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45,
    38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

enum { FAST_BITS = 9 };

// A canonical Huffman table with a FAST_BITS look-up for short codes.
struct Huffman {
    bool defined;
    int count;
    uint8_t size[257];
    uint8_t values[256];
    uint32_t maxcode[18];  // one past the longest code of each length, left-aligned to 16 bits
    int delta[17];         // code of a given length minus its symbol index
    uint8_t fast[1 << FAST_BITS];
};

bool build_huffman(Huffman *h, const uint8_t counts[16]) {
    int k = 0;
    for (int i = 0; i < 16; i++)
        for (int j = 0; j < counts[i]; j++) h->size[k++] = (uint8_t)(i + 1);
    h->size[k] = 0;
    h->count = k;
    uint16_t codes[256];
    uint32_t code = 0;
    k = 0;
    for (int length = 1; length <= 16; length++) {
        h->delta[length] = k - (int)code;
        if (h->size[k] == length) {
            while (h->size[k] == length) codes[k++] = (uint16_t)code++;
            if (code - 1 >= (1u << length)) return false;  // more codes than the length has room for
        }
        h->maxcode[length] = code << (16 - length);
        code <<= 1;
    }
    h->maxcode[17] = 0xffffffff;
    memset(h->fast, 255, sizeof h->fast);
    for (int i = 0; i < k; i++) {
        int s = h->size[i];
        if (s > FAST_BITS) continue;
        int first = codes[i] << (FAST_BITS - s);
        for (int j = 0; j < 1 << (FAST_BITS - s); j++) h->fast[first + j] = (uint8_t)i;
    }
    h->defined = true;
    return true;
}

// Reads the data of one restart interval the way the library does: 0xFF 0x00
// is a data byte 0xFF, fill bytes before a 0x00 are skipped, and anything else
// after 0xFF is the marker that ends the data. The end of the file ends it too
// (the library would go on reading zeros there).
struct BitReader {
    const uint8_t *p;
    uint64_t n, at;
    uint64_t buffer;  // the next bits, most significant first
    int bits;
    bool ended;
    bool short_of_bits;  // a read went past the end of the data

    bool next_byte(uint8_t *out) {
        if (ended || at >= n) return ended = true, false;
        if (p[at] != 0xff) return *out = p[at++], true;
        uint64_t j = at + 1;
        while (j < n && p[j] == 0xff) j++;
        if (j < n && p[j] == 0) {
            at = j + 1;
            return *out = 0xff, true;
        }
        at = j - 1;  // at the last 0xFF before the marker's code
        return ended = true, false;
    }
    void fill() {
        uint8_t b;
        while (bits <= 56 && next_byte(&b)) {
            buffer |= (uint64_t)b << (56 - bits);
            bits += 8;
        }
    }
    uint32_t take(int count) {
        if (count == 0) return 0;
        if (bits < count) fill();
        if (bits < count) {
            short_of_bits = true;
            return 0;
        }
        uint32_t v = (uint32_t)(buffer >> (64 - count));
        buffer <<= count;
        bits -= count;
        return v;
    }
    // Bits left in this interval, buffered or not.
    uint64_t left() {
        uint64_t total = (uint64_t)bits;
        uint8_t b;
        while (next_byte(&b)) total += 8;
        return total;
    }
    void restart(uint64_t from) {
        at = from;
        buffer = 0;
        bits = 0;
        ended = false;
    }
};

// A symbol, or -1 for a code the table lacks or that runs past the data.
int decode_symbol(BitReader *r, const Huffman *h) {
    if (r->bits < 16) r->fill();
    uint32_t top = (uint32_t)(r->buffer >> (64 - FAST_BITS));
    int k = h->fast[top];
    if (k < 255) {
        int s = h->size[k];
        if (s > r->bits) return -1;
        r->take(s);
        return h->values[k];
    }
    uint32_t temp = (uint32_t)(r->buffer >> 48);
    int length = FAST_BITS + 1;
    while (temp >= h->maxcode[length]) length++;
    if (length == 17 || length > r->bits) return -1;
    int index = (int)(r->buffer >> (64 - length)) + h->delta[length];
    if (index < 0 || index >= h->count) return -1;
    r->take(length);
    return h->values[index];
}

// The value of an s-bit magnitude, as JPEG extends it.
int32_t extend(BitReader *r, int s) {
    int32_t v = (int32_t)r->take(s);
    if (v < (1 << (s - 1))) v += (int32_t)(~0u << s) + 1;
    return v;
}

struct Component {
    uint8_t id, h, v;
    uint8_t dc_table, ac_table;
    int64_t width, height;    // in samples
    int64_t coeff_w, coeff_h; // blocks, padded to whole MCUs
    uint64_t *nonzero;        // per block, bit i: coefficient at natural position i
    bool covered;             // a DC scan went over all its blocks
};

struct Walk {
    Huffman dc[4], ac[4];
    Component comp[4];
    int components;
    bool frame, progressive;
    int64_t mcu_x, mcu_y;
    uint32_t restart_interval;
    // The scan being walked.
    int scan_n;
    int order[4];
    int spec_start, spec_end, succ_high, succ_low;
    uint32_t eob_run;
};

bool baseline_block(BitReader *r, const Huffman *dc, const Huffman *ac) {
    int t = decode_symbol(r, dc);
    if (t < 0 || t > 15) return false;
    r->take(t);
    int k = 1;
    do {
        int rs = decode_symbol(r, ac);
        if (rs < 0) return false;
        int s = rs & 15, run = rs >> 4;
        if (s == 0) {
            if (rs != 0xf0) break;  // end of block
            k += 16;
        } else {
            k += run + 1;
            r->take(s);
        }
    } while (k < 64);
    return !r->short_of_bits;
}

bool progressive_dc_block(Walk *w, BitReader *r, const Huffman *dc, uint64_t *nonzero) {
    if (w->spec_end != 0) return false;  // the library cannot merge DC and AC
    if (w->succ_high == 0) {
        *nonzero = 0;  // the library clears the whole block here
        int t = decode_symbol(r, dc);
        if (t < 0 || t > 15) return false;
        r->take(t);
    } else {
        r->take(1);
    }
    return !r->short_of_bits;
}

bool progressive_ac_block(Walk *w, BitReader *r, const Huffman *ac, uint64_t *nonzero) {
    if (w->spec_start == 0) return false;
    if (w->succ_high == 0) {
        if (w->eob_run) {
            w->eob_run--;
            return true;
        }
        int k = w->spec_start;
        do {
            int rs = decode_symbol(r, ac);
            if (rs < 0) return false;
            int s = rs & 15, run = rs >> 4;
            if (s == 0) {
                if (run < 15) {
                    w->eob_run = (1u << run) + r->take(run) - 1;
                    break;
                }
                k += 16;
            } else {
                k += run;
                int zig = dezigzag[k++];
                // The library keeps the scaled value in a 16-bit coefficient.
                int64_t value = (int64_t)extend(r, s) * ((int64_t)1 << w->succ_low);
                if (value & 0xffff) *nonzero |= 1ull << zig;
                else *nonzero &= ~(1ull << zig);
            }
        } while (k <= w->spec_end);
        return !r->short_of_bits;
    }
    // Refinement: one correction bit for every coefficient already non-zero.
    if (w->eob_run) {
        w->eob_run--;
        for (int k = w->spec_start; k <= w->spec_end; k++)
            if (*nonzero >> dezigzag[k] & 1) r->take(1);
        return !r->short_of_bits;
    }
    int k = w->spec_start;
    do {
        int rs = decode_symbol(r, ac);
        if (rs < 0) return false;
        int s = rs & 15, run = rs >> 4;
        if (s == 0) {
            if (run < 15) {
                w->eob_run = (1u << run) - 1 + r->take(run);
                run = 64;  // the rest of the block
            }
        } else {
            if (s != 1) return false;
            r->take(1);  // the sign
        }
        while (k <= w->spec_end) {
            int zig = dezigzag[k++];
            if (*nonzero >> zig & 1) {
                r->take(1);
            } else {
                if (run == 0) {
                    if (s) *nonzero |= 1ull << zig;
                    break;
                }
                run--;
            }
        }
    } while (k <= w->spec_end);
    return !r->short_of_bits;
}

bool scan_block(Walk *w, BitReader *r, const Component &c, int64_t bx, int64_t by) {
    uint64_t scratch = 0;
    uint64_t *nonzero = c.nonzero ? &c.nonzero[bx + by * c.coeff_w] : &scratch;
    if (!w->progressive) return baseline_block(r, &w->dc[c.dc_table], &w->ac[c.ac_table]);
    if (w->spec_start == 0) return progressive_dc_block(w, r, &w->dc[c.dc_table], nonzero);
    return progressive_ac_block(w, r, &w->ac[c.ac_table], nonzero);
}

// Walks one scan's data from at; on success at is where its data ended.
InputVerdict walk_scan(Walk *w, const uint8_t *p, uint64_t n, uint64_t *at) {
    BitReader r = {p, n, *at, 0, 0, false, false};
    w->eob_run = 0;
    bool single = w->scan_n == 1;
    const Component &first = w->comp[w->order[0]];
    int64_t across = single ? (first.width + 7) >> 3 : w->mcu_x;
    int64_t down = single ? (first.height + 7) >> 3 : w->mcu_y;
    if (w->progressive && !single && w->spec_start != 0) return INPUT_REFUSED;  // interleaved AC scans
    int64_t todo = w->restart_interval ? w->restart_interval : INT64_MAX;
    for (int64_t j = 0; j < down; j++) {
        for (int64_t i = 0; i < across; i++) {
            if (single) {
                if (!scan_block(w, &r, first, i, j)) return INPUT_TRUNCATED;
            } else {
                for (int k = 0; k < w->scan_n; k++) {
                    const Component &c = w->comp[w->order[k]];
                    for (int y = 0; y < c.v; y++)
                        for (int x = 0; x < c.h; x++)
                            if (!scan_block(w, &r, c, i * c.h + x, j * c.v + y)) return INPUT_TRUNCATED;
                }
            }
            if (--todo > 0 || (j == down - 1 && i == across - 1)) continue;
            // The library looks for a restart marker within the next few bytes
            // and, without one, leaves the rest of the scan empty.
            if (r.left() >= 24) return INPUT_TRUNCATED;
            uint64_t code = r.at + 1;
            if (code >= n || p[code] < 0xd0 || p[code] > 0xd7) return INPUT_TRUNCATED;
            r.restart(code + 1);
            w->eob_run = 0;
            todo = w->restart_interval;
        }
    }
    *at = r.at;
    return INPUT_OK;
}

InputVerdict read_frame(Walk *w, const uint8_t *p, uint64_t n, uint64_t at, uint64_t end) {
    if (w->frame || end > n || end - at < 8) return INPUT_REFUSED;
    int64_t height = be16(p + at + 3), width = be16(p + at + 5);
    int count = p[at + 7];
    if (p[at + 2] != 8 || width == 0 || height == 0 || (count != 1 && count != 3 && count != 4)) return INPUT_REFUSED;
    if (end - at != 8 + 3 * (uint64_t)count) return INPUT_REFUSED;
    // Beyond the host's limit the plug-in refuses the file anyway.
    if ((uint64_t)(width * height) > INPUT_CHECK_MAX_PIXELS) return INPUT_REFUSED;
    int h_max = 1, v_max = 1;
    for (int i = 0; i < count; i++) {
        Component &c = w->comp[i];
        const uint8_t *q = p + at + 8 + 3 * i;
        c = Component{};
        c.id = q[0], c.h = q[1] >> 4, c.v = q[1] & 15;
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || q[2] > 3) return INPUT_REFUSED;
        if (c.h > h_max) h_max = c.h;
        if (c.v > v_max) v_max = c.v;
    }
    w->mcu_x = (width + h_max * 8 - 1) / (h_max * 8);
    w->mcu_y = (height + v_max * 8 - 1) / (v_max * 8);
    for (int i = 0; i < count; i++) {
        Component &c = w->comp[i];
        if (h_max % c.h || v_max % c.v) return INPUT_REFUSED;
        c.width = (width * c.h + h_max - 1) / h_max;
        c.height = (height * c.v + v_max - 1) / v_max;
        c.coeff_w = w->mcu_x * c.h;
        c.coeff_h = w->mcu_y * c.v;
        // Untouched pages of a large calloc cost nothing, so a file that is
        // refused early never pays for the size it declares.
        if (w->progressive) {
            c.nonzero = (uint64_t *)calloc((size_t)(c.coeff_w * c.coeff_h), sizeof(uint64_t));
            if (!c.nonzero) return INPUT_REFUSED;
        }
        w->components = i + 1;
    }
    w->frame = true;
    return INPUT_OK;
}

InputVerdict read_tables(Walk *w, const uint8_t *p, uint64_t at, uint64_t end) {
    while (at < end) {
        if (at + 17 > end) return INPUT_REFUSED;
        uint8_t kind = p[at];
        uint8_t counts[16];
        int total = 0;
        for (int i = 0; i < 16; i++) total += counts[i] = p[at + 1 + i];
        // More than 256 codes would overrun the library's arrays.
        if (kind >> 4 > 1 || (kind & 15) > 3 || total > 256) return INPUT_REFUSED;
        if (at + 17 + (uint64_t)total > end) return INPUT_REFUSED;
        Huffman *h = (kind >> 4 ? w->ac : w->dc) + (kind & 15);
        if (!build_huffman(h, counts)) return INPUT_REFUSED;
        memcpy(h->values, p + at + 17, (size_t)total);
        at += 17 + (uint64_t)total;
    }
    return INPUT_OK;
}

InputVerdict read_scan_header(Walk *w, const uint8_t *p, uint64_t at, uint64_t end) {
    if (!w->frame || end - at < 3) return INPUT_REFUSED;
    int count = p[at + 2];
    if (count < 1 || count > w->components || end - at != 6 + 2 * (uint64_t)count) return INPUT_REFUSED;
    w->scan_n = count;
    for (int i = 0; i < count; i++) {
        uint8_t id = p[at + 3 + 2 * i], tables = p[at + 4 + 2 * i];
        int which = 0;
        while (which < w->components && w->comp[which].id != id) which++;
        if (which == w->components) return INPUT_REFUSED;
        Component &c = w->comp[which];
        c.dc_table = tables >> 4, c.ac_table = tables & 15;
        if (c.dc_table > 3 || c.ac_table > 3) return INPUT_REFUSED;
        w->order[i] = which;
    }
    const uint8_t *tail = p + at + 3 + 2 * count;
    w->spec_start = tail[0], w->spec_end = tail[1];
    w->succ_high = tail[2] >> 4, w->succ_low = tail[2] & 15;
    if (w->progressive) {
        if (w->spec_start > 63 || w->spec_end > 63 || w->spec_start > w->spec_end || w->succ_high > 13 ||
            w->succ_low > 13)
            return INPUT_REFUSED;
    } else {
        if (w->spec_start != 0 || w->succ_high != 0 || w->succ_low != 0) return INPUT_REFUSED;
        w->spec_end = 63;
    }
    // A table no DHT defined would be read uninitialised.
    bool uses_dc = !w->progressive || (w->spec_start == 0 && w->succ_high == 0);
    bool uses_ac = !w->progressive || w->spec_start != 0;
    for (int i = 0; i < count; i++) {
        const Component &c = w->comp[w->order[i]];
        if ((uses_dc && !w->dc[c.dc_table].defined) || (uses_ac && !w->ac[c.ac_table].defined)) return INPUT_REFUSED;
    }
    return INPUT_OK;
}

InputVerdict walk(Walk *w, const uint8_t *p, uint64_t n, uint64_t at) {
    while (at + 1 < n) {
        if (p[at] != 0xff) {
            // Bytes after a scan's data: the library skips to the next 0xFF.
            const void *next = memchr(p + at, 0xff, (size_t)(n - at));
            if (!next) return INPUT_TRUNCATED;
            at = (uint64_t)((const uint8_t *)next - p);
            continue;
        }
        uint8_t marker = p[at + 1];
        if (marker == 0x00 || marker == 0xff || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += marker == 0xff ? 1 : 2;
            continue;
        }
        if (marker == 0xd9) {
            // A component no scan covered would be shown as a flat colour.
            if (!w->frame) return INPUT_REFUSED;
            for (int i = 0; i < w->components; i++)
                if (!w->comp[i].covered) return INPUT_TRUNCATED;
            return INPUT_OK;
        }
        if (at + 4 > n) return INPUT_TRUNCATED;
        uint64_t length = be16(p + at + 2);
        if (length < 2) return INPUT_REFUSED;
        uint64_t end = at + 2 + length;
        if (end > n) return INPUT_TRUNCATED;
        InputVerdict verdict = INPUT_OK;
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) {
            w->progressive = marker == 0xc2;
            verdict = read_frame(w, p, n, at + 2, end);
        } else if (marker == 0xc4) {
            verdict = read_tables(w, p, at + 4, end);
        } else if (marker == 0xdd) {
            if (length != 4) return INPUT_REFUSED;
            w->restart_interval = be16(p + at + 4);
        } else if (marker == 0xda) {
            verdict = read_scan_header(w, p, at + 2, end);
            if (verdict == INPUT_OK) {
                at = end;
                verdict = walk_scan(w, p, n, &at);
                bool dc_first = !w->progressive || (w->spec_start == 0 && w->succ_high == 0);
                for (int i = 0; i < w->scan_n && verdict == INPUT_OK; i++) w->comp[w->order[i]].covered |= dc_first;
                if (verdict != INPUT_OK) return verdict;
                continue;
            }
        }
        if (verdict != INPUT_OK) return verdict;
        at = end;
    }
    return INPUT_TRUNCATED;  // no end-of-image marker
}

}  // namespace

InputVerdict jpeg_check(const uint8_t *bytes, uint64_t length, uint64_t at) {
    Walk *w = (Walk *)calloc(1, sizeof(Walk));
    if (!w) return INPUT_REFUSED;
    InputVerdict verdict = walk(w, bytes, length, at);
    for (Component &c : w->comp) free(c.nonzero);
    free(w);
    return verdict;
}
