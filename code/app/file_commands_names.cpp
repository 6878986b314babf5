// Extension spellings. Codecs list one spelling per format; cameras and other
// programs write JPG, Jpeg or jpe, all of which must find the same codec.
#include "app/file_commands_names.h"

#include <cstring>

#include "platform/paths.h"

namespace {

// Longer extensions name no format.
enum : i64 { EXTENSION_SPELLING_BYTES = 16 };

// Spellings are compared after lowering, so they must be lower case here. A format, with its NUL,
// must fit in EXTENSION_SPELLING_BYTES, since it is copied over the caller's buffer.
struct Alias {
    const char *spelling;
    const char *format;
};
// Common other spellings, mapped onto the one the encoders list.
const Alias aliases[] = {{"jpeg", "jpg"}, {"jpe", "jpg"}, {"jfif", "jpg"}, {"tif", "tiff"}};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Digits neither help nor hurt: "JP2" counts as upper case, while "123" and an empty span do not,
// as at least one letter is required.
bool all_upper(Span s) {
    bool letters = false;
    for (i64 i = 0; i < s.length; i++) {
        if (s.pointer[i] >= 'a' && s.pointer[i] <= 'z') return false;
        letters |= s.pointer[i] >= 'A' && s.pointer[i] <= 'Z';
    }
    return letters;
}

bool equal(Span a, const char *b) { return a.length == (i64)strlen(b) && memcmp(a.pointer, b, (size_t)a.length) == 0; }

// The format's own spelling of an extension, lower case, in out; empty when
// the extension is too long to name a format.
Span format_spelling(Span extension, char (&out)[EXTENSION_SPELLING_BYTES]) {
    out[0] = 0;
    // The longest accepted extension is 15 bytes, which leaves room for the NUL.
    if (extension.length <= 0 || extension.length >= EXTENSION_SPELLING_BYTES) return Span{0, out};
    for (i64 i = 0; i < extension.length; i++) out[i] = lower(extension.pointer[i]);
    out[extension.length] = 0;
    Span spelled = {extension.length, out};
    for (const Alias &a : aliases)
        if (equal(spelled, a.spelling)) {
            i64 n = (i64)strlen(a.format);
            // This overwrites the bytes that spelled points to, so the loop must return here and
            // not compare further.
            memcpy(out, a.format, (size_t)n + 1);
            return Span{n, out};
        }
    return spelled;
}

// The span given to find lies in this frame's buffer and ends with it. A plugin of 0 in the result
// means no codec.
template <typename Find>
CodecRef find_any_spelling(Span extension, Find find) {
    char spelled[EXTENSION_SPELLING_BYTES];
    Span format = format_spelling(extension, spelled);
    return format.length ? find(format) : CodecRef{0, 0};
}

}  // namespace

CodecRef encoder_for_extension(Span extension) { return find_any_spelling(extension, find_encoder); }
CodecRef decoder_for_extension(Span extension) { return find_any_spelling(extension, find_decoder); }

bool same_format(Span a, Span b) {
    char sa[EXTENSION_SPELLING_BYTES], sb[EXTENSION_SPELLING_BYTES];
    Span fa = format_spelling(a, sa), fb = format_spelling(b, sb);
    // Two empty or overlong extensions do not match each other, whereas "JPG" and "jpeg" both
    // become "jpg" and do.
    return fa.length > 0 && fa.length == fb.length && memcmp(fa.pointer, fb.pointer, (size_t)fa.length) == 0;
}

Span path_in_format(Arena *arena, Span chosen, Span format_extension, bool replace_known) {
    Span extension = path_extension(chosen);
    Span kept = chosen;
    // The user's own spelling stays: "a.JPEG" saved as jpg remains "a.JPEG".
    if (extension.length > 0 && same_format(extension, format_extension)) {
        Span parts[] = {chosen, Span{0, nullptr}};
        return join_path(arena, parts);
    }
    // Only an ending some codec knows is cut off. For jpg, "photo.png" becomes "photo.jpg", but
    // "v1.2" becomes "v1.2.jpg" if no codec claims "2". Without replace_known, "photo.png" would
    // become "photo.png.jpg".
    bool known = replace_known && extension.length > 0 &&
                 (encoder_for_extension(extension).plugin != 0 || decoder_for_extension(extension).plugin != 0);
    if (known) kept.length -= extension.length + 1;
    // A typed "photo." gets no second dot.
    bool ends_with_dot = kept.length > 0 && kept.pointer[kept.length - 1] == '.';
    Span parts[] = {kept, ends_with_dot ? Span{0, ""} : SPAN_LITERAL("."), format_extension, Span{0, nullptr}};
    return join_path(arena, parts);
}

Span proposed_name_in_format(Arena *arena, Span base_name, Span document_extension, Span format_extension) {
    Span base = base_name.length > 0 ? base_name : SPAN_LITERAL("pellimo_image");
    Span extension = format_extension;
    // Declared outside the branch because extension may point into it until join_path has run.
    char upper[EXTENSION_SPELLING_BYTES];
    // The proposal follows the document's habit: "JPEG" is kept for jpg, and a "PNG" document
    // exported as jpg proposes "JPG".
    if (document_extension.length > 0 && same_format(document_extension, format_extension)) {
        extension = document_extension;
    } else if (all_upper(document_extension) && format_extension.length < EXTENSION_SPELLING_BYTES) {
        for (i64 i = 0; i < format_extension.length; i++) {
            char c = format_extension.pointer[i];
            upper[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        }
        extension = Span{format_extension.length, upper};
    }
    Span parts[] = {base, SPAN_LITERAL("."), extension, Span{0, nullptr}};
    return join_path(arena, parts);
}
