// GIF from host-order pixels: one frame, at most 256 colours. A picture of
// few enough colours keeps them exactly; any other is quantised by median cut
// over a 15-bit histogram, refined by a few rounds of k-means, and mapped
// with Floyd-Steinberg error diffusion unless the gif_dither option is off.
// Alpha below 128 becomes the one transparent index.
#include <cstring>
#include "encoder_output.h"

namespace {

// NO_ENTRY is two 0xff bytes, so a memset with 0xff marks a cache cell as empty. It cannot be
// mistaken for a palette index, since those end at 255.
enum : uint32_t {
    PALETTE_MAX = 256,
    HISTOGRAM_BITS = 5,  // per channel: 32768 bins
    HISTOGRAM_BINS = 1u << (3 * HISTOGRAM_BITS),
    KMEANS_ROUNDS = 6,
    NEAREST_BITS = 6,  // per channel, the cache of nearest palette entries
    NEAREST_CELLS = 1u << (3 * NEAREST_BITS),
    NO_ENTRY = 0xffff,
    ALPHA_OPAQUE_FROM = 128,
    LZW_MAX_CODES = 4096,
};

// Memory from the host, released by the destructor.
template <typename T>
struct Scratch {
    // Null when the byte count would overflow or the host has no memory, so test it before use. No
    // constructor of T runs here: whoever declares a Scratch must set its contents before reading
    // them.
    T *items = nullptr;
    explicit Scratch(uint64_t count) {
        if (count <= UINT64_MAX / sizeof(T)) items = (T *)plugin.allocate(count * sizeof(T));
    }
    ~Scratch() {
        if (items) plugin.free(items);
    }
    // A copy would hold the same pointer, and the second destructor would free it again.
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
};

struct Rgb {
    int32_t r, g, b;
};

// Colours fill the front of the array. A transparent entry, if there is one, comes after the last
// of them, so searches that stop at the opaque count cannot choose it.
struct Palette {
    Rgb colours[PALETTE_MAX];
    uint32_t count;
    int32_t transparent;  // index, or -1
};

inline Rgb rgb_of(const uint8_t *p) { return Rgb{p[2], p[1], p[0]}; }  // host order B, G, R, A
inline bool clear_pixel(const uint8_t *p) { return p[3] < ALPHA_OPAQUE_FROM; }
// Needs channels within 0 to 255. The result then fits 24 bits, which keeps it apart from the
// EMPTY mark of the hash table.
inline uint32_t packed(Rgb c) { return (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | (uint32_t)c.b; }

// Squared distance, at most 3 x 255 x 255 = 195075, so it fits an int32_t with no square root
// needed for comparing.
inline int32_t distance(Rgb a, Rgb b) {
    int32_t r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
    return r * r + g * g + bl * bl;
}

// Searches entries [first, end). On a tie the lower index wins, and an empty range gives back
// first.
uint32_t nearest_in(const Palette &palette, Rgb c, uint32_t first, uint32_t end) {
    uint32_t best = first;
    int32_t best_distance = INT32_MAX;
    for (uint32_t i = first; i < end; i++) {
        int32_t d = distance(c, palette.colours[i]);
        if (d < best_distance) best_distance = d, best = i;
    }
    return best;
}

// ---------------------------------------------------------------- exact palette

// The distinct opaque colours, when there are at most room of them: an open
// hash table of twice that many slots (a power of two).
struct ExactColours {
    enum : uint32_t { SLOTS = 1024, EMPTY = 0xffffffffu };
    // Packed colours by slot; index holds, for the same slot, the palette position given in order
    // of first appearance.
    uint32_t keys[SLOTS];
    uint16_t index[SLOTS];
    uint32_t count;

    void clear() {
        memset(keys, 0xff, sizeof keys);
        count = 0;
    }
    // Gives the slot that holds the key or, if it is absent, the empty slot where it belongs. The
    // probe ends because at most 256 of the 1024 slots are ever filled.
    uint32_t slot_of(uint32_t key) const {
        uint32_t s = (key * 2654435761u) >> 22;  // the top 10 bits
        while (keys[s] != EMPTY && keys[s] != key) s = (s + 1) & (SLOTS - 1);
        return s;
    }
    // False once the colours outnumber room.
    bool add(uint32_t key, uint32_t room) {
        uint32_t s = slot_of(key);
        // Looked up before the room test, so a colour already known is still accepted when the
        // table is full.
        if (keys[s] == key) return true;
        if (count == room) return false;
        keys[s] = key;
        index[s] = (uint16_t)count++;
        return true;
    }
};

// ---------------------------------------------------------------- median cut

struct Bin {
    uint64_t count;
    uint64_t r, g, b;  // sums of the full colours that fell in it
};

// Boxes share one order array and own separate runs of it, so sorting inside one box leaves the
// others as they were. low and high bound the mean colours of its bins, channel by channel.
struct Box {
    uint32_t first, end;  // a run of the list of non-empty bins
    uint64_t pixels;
    int32_t low[3], high[3];
};

// Mean of one channel over the pixels in the bin. The bin must not be empty, or this divides by
// zero; the order list holds bins with pixels in them for that reason.
inline int32_t channel_of(const Bin &bin, int axis) {
    uint64_t sum = axis == 0 ? bin.r : axis == 1 ? bin.g : bin.b;
    return (int32_t)(sum / bin.count);
}

// Recomputes pixels, low and high from first and end, which the caller must have set. It has to
// run again after each change to a box's run, because the choice of the next split reads these
// values.
void measure(Box *box, const uint32_t *order, const Bin *bins) {
    box->pixels = 0;
    for (int a = 0; a < 3; a++) box->low[a] = 255, box->high[a] = 0;
    for (uint32_t i = box->first; i < box->end; i++) {
        const Bin &bin = bins[order[i]];
        box->pixels += bin.count;
        for (int a = 0; a < 3; a++) {
            int32_t v = channel_of(bin, a);
            if (v < box->low[a]) box->low[a] = v;
            if (v > box->high[a]) box->high[a] = v;
        }
    }
}

int widest_axis(const Box &box) {
    int axis = 0;
    for (int a = 1; a < 3; a++)
        if (box.high[a] - box.low[a] > box.high[axis] - box.low[axis]) axis = a;
    return axis;
}

// Sorts a run of bin numbers by one channel: counting sort over 256 values.
void sort_run(uint32_t *order, uint32_t *spare, uint32_t first, uint32_t end, const Bin *bins, int axis) {
    // Counts are stored one place up, so that after the running sum starts[v] is the number of
    // bins with a value below v, which is where the first bin of value v goes. Values 5, 3, 5 give
    // starts[3] = 0 and starts[5] = 1.
    uint32_t starts[257] = {};
    for (uint32_t i = first; i < end; i++) starts[channel_of(bins[order[i]], axis) + 1]++;
    for (int v = 0; v < 256; v++) starts[v + 1] += starts[v];
    for (uint32_t i = first; i < end; i++) spare[first + starts[channel_of(bins[order[i]], axis)]++] = order[i];
    memcpy(order + first, spare + first, (end - first) * sizeof *order);
}

// Splits the box whose pixels spread most (range times count), at the
// weighted median of its widest channel, until there are wanted boxes.
uint32_t median_cut(Box *boxes, uint32_t wanted, uint32_t *order, uint32_t *spare, uint32_t used, const Bin *bins) {
    boxes[0] = Box{0, used, 0, {}, {}};
    measure(&boxes[0], order, bins);
    uint32_t count = 1;
    while (count < wanted) {
        int32_t pick = -1;
        uint64_t best = 0;
        for (uint32_t i = 0; i < count; i++) {
            const Box &b = boxes[i];
            // A box of one bin cannot be divided. When no other kind is left, pick stays -1 and
            // the loop ends with fewer boxes than wanted.
            if (b.end - b.first < 2) continue;
            int a = widest_axis(b);
            // The 1 added to the range keeps the score above zero even for a box whose mean
            // colours are all alike.
            uint64_t score = (uint64_t)(b.high[a] - b.low[a] + 1) * b.pixels;
            if (score > best) best = score, pick = (int32_t)i;
        }
        if (pick < 0) break;
        Box &box = boxes[pick];
        int axis = widest_axis(box);
        sort_run(order, spare, box.first, box.end, bins, axis);
        uint64_t half = box.pixels / 2, seen = 0;
        uint32_t cut = box.first;
        // Leaves both sides at least one bin: cut moves on once or more and stops before the last.
        // With counts 10, 50, 40, half is 50; seen goes 10, then 60, so the left side gets two
        // bins and the right side one.
        while (cut < box.end - 1) {
            seen += bins[order[cut]].count;
            cut++;
            if (seen >= half) break;
        }
        // The upper part is copied out before box.end is lowered, since it needs the old end.
        boxes[count] = Box{cut, box.end, 0, {}, {}};
        box.end = cut;
        measure(&box, order, bins);
        measure(&boxes[count], order, bins);
        count++;
    }
    return count;
}

// Refines the palette's first count entries against the histogram.
void kmeans(Palette *palette, uint32_t count, const uint32_t *order, uint32_t used, const Bin *bins) {
    for (uint32_t round = 0; round < KMEANS_ROUNDS; round++) {
        uint64_t sums[PALETTE_MAX][4] = {};
        for (uint32_t i = 0; i < used; i++) {
            const Bin &bin = bins[order[i]];
            Rgb mean = {channel_of(bin, 0), channel_of(bin, 1), channel_of(bin, 2)};
            uint32_t k = nearest_in(*palette, mean, 0, count);
            sums[k][0] += bin.count, sums[k][1] += bin.r, sums[k][2] += bin.g, sums[k][3] += bin.b;
        }
        bool moved = false;
        for (uint32_t k = 0; k < count; k++) {
            // An entry that attracted nothing keeps its colour, which also avoids dividing by
            // zero.
            if (!sums[k][0]) continue;
            // Adding half the divisor rounds to nearest: a sum of 11 over 4 pixels gives (11 + 2)
            // / 4 = 3, where plain division gives 2.
            Rgb c = {(int32_t)((sums[k][1] + sums[k][0] / 2) / sums[k][0]),
                     (int32_t)((sums[k][2] + sums[k][0] / 2) / sums[k][0]),
                     (int32_t)((sums[k][3] + sums[k][0] / 2) / sums[k][0])};
            moved |= packed(c) != packed(palette->colours[k]);
            palette->colours[k] = c;
        }
        // With no entry changed, another round would assign the bins the same way, so the rest are
        // skipped.
        if (!moved) break;
    }
}

// Keeps the top 5 bits of each channel. Colour 200, 100, 50 becomes 25, 12, 6, and so bin 25 x
// 1024 + 12 x 32 + 6 = 25990.
inline uint32_t bin_of(Rgb c) {
    const int s = 8 - HISTOGRAM_BITS;
    return (uint32_t)(c.r >> s) << (2 * HISTOGRAM_BITS) | (uint32_t)(c.g >> s) << HISTOGRAM_BITS | (uint32_t)(c.b >> s);
}

// The quantised palette of the opaque pixels into entries [0, room).
bool quantise(const PluginImage *image, uint32_t room, Palette *palette) {
    Scratch<Bin> bins(HISTOGRAM_BINS);
    Scratch<uint32_t> order(HISTOGRAM_BINS), spare(HISTOGRAM_BINS);
    if (!bins.items || !order.items || !spare.items) return false;
    memset(bins.items, 0, HISTOGRAM_BINS * sizeof(Bin));
    const uint64_t count = (uint64_t)image->width * (uint64_t)image->height;
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t *p = image->pixels + i * 4;
        // The colour stored under a transparent pixel is not drawn, so it must not claim palette
        // entries.
        if (clear_pixel(p)) continue;
        Rgb c = rgb_of(p);
        // The bin is chosen by 5 bits a channel but sums the full 8-bit values, so the means taken
        // later are not rounded to the coarse grid.
        Bin &bin = bins.items[bin_of(c)];
        bin.count++, bin.r += (uint64_t)c.r, bin.g += (uint64_t)c.g, bin.b += (uint64_t)c.b;
    }
    uint32_t used = 0;
    for (uint32_t i = 0; i < HISTOGRAM_BINS; i++)
        if (bins.items[i].count) order.items[used++] = i;
    Box boxes[PALETTE_MAX];
    // May yield fewer than room entries: 300 distinct colours that fall into 40 bins give at most
    // 40 boxes.
    uint32_t made = used ? median_cut(boxes, room, order.items, spare.items, used, bins.items) : 0;
    for (uint32_t k = 0; k < made; k++) {
        uint64_t n = 0, r = 0, g = 0, b = 0;
        for (uint32_t i = boxes[k].first; i < boxes[k].end; i++) {
            const Bin &bin = bins.items[order.items[i]];
            n += bin.count, r += bin.r, g += bin.g, b += bin.b;
        }
        // A first guess, rounded down; kmeans starts from these colours and rounds to nearest.
        palette->colours[k] = Rgb{(int32_t)(r / n), (int32_t)(g / n), (int32_t)(b / n)};
    }
    kmeans(palette, made, order.items, used, bins.items);
    palette->count = made;
    return true;
}

// ---------------------------------------------------------------- mapping

// The nearest opaque entry of a colour, cached per cell of 6 bits a channel.
struct NearestCache {
    // Belongs to the caller, who must set each cell to NO_ENTRY before the first find.
    uint16_t *cells;
    const Palette *palette;
    uint32_t opaque;  // entries [0, opaque) hold colours

    uint8_t find(Rgb c) {
        const int s = 8 - NEAREST_BITS;
        uint32_t cell =
            (uint32_t)(c.r >> s) << (2 * NEAREST_BITS) | (uint32_t)(c.g >> s) << NEAREST_BITS | (uint32_t)(c.b >> s);
        if (cells[cell] == NO_ENTRY) {
            // Searching from the centre makes the answer the same whichever colour reaches the
            // cell first. With s = 2, red values 200 to 203 share a cell and are all looked up as
            // 202.
            const int half = 1 << (s - 1);  // the cell's centre
            Rgb centre = {(c.r >> s << s) + half, (c.g >> s << s) + half, (c.b >> s << s) + half};
            cells[cell] = (uint16_t)nearest_in(*palette, centre, 0, opaque);
        }
        return (uint8_t)cells[cell];
    }
};

inline int32_t clamp_channel(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Index per pixel, with the error of each choice carried to the right and
// to the row below (7, 3, 5, 1 sixteenths).
bool map_dithered(const PluginImage *image, NearestCache *cache, uint8_t *indices) {
    const int64_t width = image->width;
    // Two rows of three channels, each with one spare pixel at either end, so that the first and
    // last pixels can spread their error sideways without a bounds check. Pixel x lives at
    // position x + 1.
    Scratch<int32_t> errors((uint64_t)(width + 2) * 3 * 2);
    if (!errors.items) return false;
    memset(errors.items, 0, (size_t)(width + 2) * 3 * 2 * sizeof(int32_t));
    int32_t *current = errors.items, *next = errors.items + (width + 2) * 3;
    for (int64_t y = 0; y < image->height; y++) {
        // After the swap this row still holds errors already used two rows up, so it is wiped
        // before being added to.
        memset(next, 0, (size_t)(width + 2) * 3 * sizeof(int32_t));
        for (int64_t x = 0; x < width; x++) {
            const uint8_t *p = image->pixels + (y * width + x) * 4;
            uint8_t *index = indices + y * width + x;
            if (clear_pixel(p)) {
                *index = (uint8_t)cache->palette->transparent;
                continue;  // nothing to carry from a pixel that is not drawn
            }
            int32_t *e = current + (x + 1) * 3;
            Rgb c = rgb_of(p);
            // Errors are stored in sixteenths and divided when read. Clamping comes before the
            // difference is taken, so error that pushes a channel out of range is dropped and does
            // not build up.
            Rgb wanted = {clamp_channel(c.r + e[0] / 16), clamp_channel(c.g + e[1] / 16),
                          clamp_channel(c.b + e[2] / 16)};
            *index = cache->find(wanted);
            Rgb got = cache->palette->colours[*index];
            int32_t diff[3] = {wanted.r - got.r, wanted.g - got.g, wanted.b - got.b};
            // The shares add up to 16. A difference of 8 sends 56 right, 24 below left, 40 below
            // and 8 below right: 128 sixteenths, which is 8 again.
            for (int a = 0; a < 3; a++) {
                e[3 + a] += diff[a] * 7;
                next[x * 3 + a] += diff[a] * 3;
                next[(x + 1) * 3 + a] += diff[a] * 5;
                next[(x + 2) * 3 + a] += diff[a];
            }
        }
        int32_t *t = current;
        current = next, next = t;
    }
    return true;
}

void map_plain(const PluginImage *image, NearestCache *cache, uint8_t *indices) {
    const uint64_t count = (uint64_t)image->width * (uint64_t)image->height;
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t *p = image->pixels + i * 4;
        indices[i] = clear_pixel(p) ? (uint8_t)cache->palette->transparent : cache->find(rgb_of(p));
    }
}

// ---------------------------------------------------------------- LZW

struct BitWriter {
    EncodeSink *sink;
    // block[0] doubles as the running count of data bytes, so the block can be appended as it
    // stands.
    uint8_t block[256];  // the length byte, then up to 255 data bytes
    uint32_t bits, bit_count;

    void flush_block() {
        // An empty block would be written as a lone zero byte, which a GIF reader takes as the end
        // of the image data.
        if (block[0] == 0) return;
        sink_append(sink, block, (uint64_t)block[0] + 1);
        block[0] = 0;
    }
    // Packs codes from the lowest bit up. Fewer than 8 bits wait between calls and a code has at
    // most 12, so 32 bits are enough. Codes 4, 1, 6 of 3 bits make 4 + 8 + 384 = 396: byte 140
    // goes out and one bit, 1, stays.
    void put(uint32_t code, uint32_t size) {
        bits |= code << bit_count;
        bit_count += size;
        while (bit_count >= 8) {
            block[++block[0]] = (uint8_t)bits;
            bits >>= 8, bit_count -= 8;
            if (block[0] == 255) flush_block();
        }
    }
    void finish() {
        // The last partial byte is filled up with zero bits.
        if (bit_count) block[++block[0]] = (uint8_t)bits;
        bits = bit_count = 0;
        if (block[0] == 255) flush_block();
        flush_block();
    }
};

// The string table as a hash of (prefix code, next index) -> code.
struct LzwTable {
    enum : uint32_t { SLOTS = 1u << 13, EMPTY = 0xffffffffu };
    uint32_t keys[SLOTS];
    uint16_t codes[SLOTS];

    void clear() { memset(keys, 0xff, sizeof keys); }
    // As in ExactColours, gives the key's slot or the free one for it. Codes end below 4096, so at
    // least half of the 8192 slots stay free and the probe ends.
    uint32_t slot_of(uint32_t key) const {
        uint32_t s = (key * 2654435761u) >> 19;  // the top 13 bits
        while (keys[s] != EMPTY && keys[s] != key) s = (s + 1) & (SLOTS - 1);
        return s;
    }
};

// Needs at least one index, each below the clear code. Indices 1, 1, 1 with min_code_size 2 give
// clear (4), then 1, while the pair 1, 1 is stored as 6; the next pair is found, so 6 follows, and
// then end (5).
void lzw_encode(EncodeSink *sink, const uint8_t *indices, uint64_t count, uint32_t min_code_size, LzwTable *table) {
    const uint32_t clear = 1u << min_code_size, end = clear + 1;
    BitWriter out = {sink, {0}, 0, 0};
    uint32_t size = min_code_size + 1, next = end + 1;
    table->clear();
    out.put(clear, size);
    uint32_t prefix = indices[0];
    for (uint64_t i = 1; i < count; i++) {
        // A prefix is below 4096 and an index below 256, so the key fits 20 bits and cannot equal
        // EMPTY.
        uint32_t key = prefix << 8 | indices[i];
        uint32_t s = table->slot_of(key);
        if (table->keys[s] == key) {
            prefix = table->codes[s];
            continue;
        }
        out.put(prefix, size);
        if (next < LZW_MAX_CODES) {
            // Slot s is still the right one, as nothing was stored since the lookup.
            table->keys[s] = key;
            table->codes[s] = (uint16_t)next;
            // The decoder widens its codes once the table reaches the next power of two.
            if (next == (1u << size) && size < 12) size++;
            next++;
        } else {
            // The clear code goes out at the old width, because the decoder changes width after
            // reading it. Then codes start again from end + 1.
            out.put(clear, size);
            table->clear();
            size = min_code_size + 1, next = end + 1;
        }
        // The index that did not fit the old string begins the new one; it has not been written
        // yet.
        prefix = indices[i];
    }
    out.put(prefix, size);
    out.put(end, size);
    out.finish();
}

}  // namespace

int32_t encode_gif(const PluginImage *image, PluginFileSpan *out) {
    // Must come first: it also confirms that the host's allocate and free are set, and the Scratch
    // buffers below call them.
    if (!encoder_pixel_bytes(image) || !out) return ENCODE_NO_BUFFER;
    const uint64_t count = (uint64_t)image->width * (uint64_t)image->height;
    Scratch<Palette> palette_memory(1);
    Scratch<ExactColours> exact(1);
    Scratch<uint8_t> indices(count);
    Scratch<uint16_t> cells(NEAREST_CELLS);
    Scratch<LzwTable> table(1);
    if (!palette_memory.items || !exact.items || !indices.items || !cells.items || !table.items)
        return ENCODE_NO_BUFFER;
    Palette &palette = *palette_memory.items;
    palette = Palette{};
    palette.transparent = -1;

    bool transparent = false;
    for (uint64_t i = 0; i < count && !transparent; i++) transparent = clear_pixel(image->pixels + i * 4);
    // The transparent index takes one of the 256 entries, so this has to be known before colours
    // are counted.
    const uint32_t room = transparent ? PALETTE_MAX - 1 : PALETTE_MAX;
    exact.items->clear();
    bool few = true;
    for (uint64_t i = 0; i < count && few; i++) {
        const uint8_t *p = image->pixels + i * 4;
        if (!clear_pixel(p)) few = exact.items->add(packed(rgb_of(p)), room);
    }
    if (few) {
        // Turns the hash table round: each filled slot puts its colour at the index it was given,
        // the same index the mapping below looks up.
        for (uint32_t s = 0; s < ExactColours::SLOTS; s++) {
            uint32_t key = exact.items->keys[s];
            if (key == ExactColours::EMPTY) continue;
            palette.colours[exact.items->index[s]] =
                Rgb{(int32_t)(key >> 16), (int32_t)(key >> 8 & 255), (int32_t)(key & 255)};
        }
        palette.count = exact.items->count;
    } else if (!quantise(image, room, &palette)) {
        return ENCODE_NO_BUFFER;
    }
    const uint32_t opaque = palette.count;
    // Read opaque before this line: the transparent index is placed just past the colours, and the
    // count then includes it.
    if (transparent) palette.transparent = (int32_t)palette.count++;
    if (palette.count == 0) palette.count = 1;  // the table holds at least one entry

    if (few) {
        // Each lookup succeeds, because when few holds every opaque pixel has been through add.
        for (uint64_t i = 0; i < count; i++) {
            const uint8_t *p = image->pixels + i * 4;
            const ExactColours &e = *exact.items;
            indices.items[i] = clear_pixel(p) ? (uint8_t)palette.transparent
                                              : (uint8_t)e.index[e.slot_of(packed(rgb_of(p)))];
        }
    } else {
        memset(cells.items, 0xff, NEAREST_CELLS * sizeof(uint16_t));
        NearestCache cache = {cells.items, &palette, opaque};
        // Dithering is on when the host gives no value, and zero turns it off. The output buffer
        // does not exist yet, so returning early here leaves just the Scratch buffers, which free
        // themselves.
        if (encoder_option("gif_dither", 1)) {
            if (!map_dithered(image, &cache, indices.items)) return ENCODE_NO_BUFFER;
        } else {
            map_plain(image, &cache, indices.items);
        }
    }

    // GIF colour tables come in powers of two: 5 entries need 3 bits, so 8 places are written.
    uint32_t table_bits = 1;  // the colour table holds 2^table_bits entries
    while ((1u << table_bits) < palette.count) table_bits++;
    // GIF does not allow a code size below 2, even for a table of two colours.
    const uint32_t min_code_size = table_bits < 2 ? 2 : table_bits;

    EncodeSink sink = {};
    // A starting size that the sink may outgrow. Results are not tested here or below, since a
    // failed sink ignores later appends and sink_finish reports it.
    sink_reserve(&sink, count / 2 + 1024);
    sink_append(&sink, "GIF89a", 6);
    sink_le16(&sink, (uint32_t)image->width);
    sink_le16(&sink, (uint32_t)image->height);
    // The low three bits hold the table size less one, so 8 entries (3 bits) are stored as 2 and
    // the byte is 0xf2.
    sink_byte(&sink, (uint8_t)(0x80 | 7u << 4 | (table_bits - 1)));  // a global table of 8-bit colours
    sink_byte(&sink, 0);
    sink_byte(&sink, 0);
    for (uint32_t i = 0; i < (1u << table_bits); i++) {
        // Places past the palette, and the transparent one, are filled with black so that the
        // table has its full length.
        Rgb c = i < palette.count && (int32_t)i != palette.transparent ? palette.colours[i] : Rgb{0, 0, 0};
        uint8_t rgb[3] = {(uint8_t)c.r, (uint8_t)c.g, (uint8_t)c.b};
        sink_append(&sink, rgb, 3);
    }
    // The graphic control extension has to stand before the image it applies to. Its flag byte 1
    // says that the index near the end is transparent.
    if (transparent) {
        const uint8_t control[8] = {0x21, 0xf9, 4, 1, 0, 0, (uint8_t)palette.transparent, 0};
        sink_append(&sink, control, sizeof control);
    }
    sink_byte(&sink, 0x2c);
    sink_le32(&sink, 0);  // left and top
    sink_le16(&sink, (uint32_t)image->width);
    sink_le16(&sink, (uint32_t)image->height);
    // Neither a local colour table nor interlacing: rows follow from top to bottom, as in indices.
    sink_byte(&sink, 0);
    sink_byte(&sink, (uint8_t)min_code_size);
    lzw_encode(&sink, indices.items, count, min_code_size, table.items);
    sink_byte(&sink, 0);  // the end of the image's sub-blocks
    // The trailer byte that ends a GIF file.
    sink_byte(&sink, 0x3b);
    return sink_finish(&sink, out);
}
