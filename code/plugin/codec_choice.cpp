// Which codec handles an extension: the same rule for decoders and encoders
// and for every caller, so that opening, saving, the clipboard and the
// interface images never disagree about the chosen plug-in.
#include "plugin_host.h"

Span path_extension(Span path) {
    if (!path.pointer || path.length <= 0) return Span{0, ""};
    i64 end = path.length;
    for (i64 i = end - 1; i >= 0; i--) {
        char c = path.pointer[i];
        if (c == '/') break;  // a dot in a directory name is not an extension
        if (c == '.') return Span{end - i - 1, path.pointer + i + 1};
    }
    return Span{0, ""};
}

// Entries beyond what a byte can index are never considered.
static u32 table_count(u64 count, const void *table) {
    if (!table) return 0;
    u32 low = (u32)count;
    return low > (u32)PLUGIN_MAX_CODECS ? (u32)PLUGIN_MAX_CODECS : low;
}

static char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Cameras and other systems write "IMG_0001.JPG", so case never decides;
// only ASCII letters fold, so a name in another script matches only itself.
bool extensions_equal(Span a, Span b) {
    if (a.length <= 0 || a.length != b.length || !a.pointer || !b.pointer) return false;
    for (i64 i = 0; i < a.length; i++)
        if (ascii_lower(a.pointer[i]) != ascii_lower(b.pointer[i])) return false;
    return true;
}

static bool same_extension(Span wanted, u64 length, const char *bytes) {
    if (!bytes || length > (u64)PATH_EXTENSION_LIMIT) return false;
    return extensions_equal(wanted, Span{(i64)length, bytes});
}

// Match without regard to case; the first candidate wins unless a later one has a
// strictly greater priority, so equal priorities go to the earliest loaded.
template <typename Entry, typename Table>
static CodecRef choose(Span extension, Table table_of) {
    CodecRef best = {0, 0};
    i32 best_priority = 0;
    const DynArray *list = plugin_list();
    i64 n = list->data ? list->length : 0;
    if (n > PLUGIN_MAX_COUNT + 1) n = PLUGIN_MAX_COUNT + 1;
    for (i64 p = 1; p < n; p++) {
        const PluginDescriptor *d = dynarray_at<PluginDescriptor>(list, p);
        u32 count = 0;
        const Entry *entries = table_of(d, &count);
        for (u32 i = 0; i < count; i++) {
            const Entry *e = &entries[i];
            if (!same_extension(extension, e->extension_length, e->extension)) continue;
            if (best.plugin == 0 || e->priority > best_priority) {
                best = CodecRef{(u8)p, (u8)i};
                best_priority = e->priority;
            }
        }
    }
    return best;
}

static const PluginDecoder *decoder_table(const PluginDescriptor *d, u32 *count) {
    *count = table_count(d->decoder_count, d->decoders);
    return d->decoders;
}

static const PluginEncoder *encoder_table(const PluginDescriptor *d, u32 *count) {
    *count = table_count(d->encoder_count, d->encoders);
    return d->encoders;
}

CodecRef find_decoder(Span extension) { return choose<PluginDecoder>(extension, decoder_table); }

// Encoders declare one extension each, where decoders list every spelling:
// a .jpeg or .tiff file is saved by the encoder of the usual spelling.
static Span usual_spelling(Span extension) {
    if (extensions_equal(extension, SPAN_LITERAL("jpeg")) || extensions_equal(extension, SPAN_LITERAL("jpe")))
        return SPAN_LITERAL("jpg");
    if (extensions_equal(extension, SPAN_LITERAL("tiff"))) return SPAN_LITERAL("tif");
    return extension;
}

CodecRef find_encoder(Span extension) {
    CodecRef ref = choose<PluginEncoder>(extension, encoder_table);
    return ref.plugin ? ref : choose<PluginEncoder>(usual_spelling(extension), encoder_table);
}

const PluginDecoder *decoder_at(CodecRef ref) {
    const PluginDescriptor *d = ref.plugin ? plugin_at(ref.plugin) : nullptr;
    if (!d || ref.index >= table_count(d->decoder_count, d->decoders)) return nullptr;
    return &d->decoders[ref.index];
}

const PluginEncoder *encoder_at(CodecRef ref) {
    const PluginDescriptor *d = ref.plugin ? plugin_at(ref.plugin) : nullptr;
    if (!d || ref.index >= table_count(d->encoder_count, d->encoders)) return nullptr;
    return &d->encoders[ref.index];
}
