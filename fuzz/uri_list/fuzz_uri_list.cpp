// URI lists from drops and copied files against arbitrary bytes: the output
// stays inside its bound, holds exactly the reported number of paths, each
// absolute and free of NUL, and the list always ends with its empty string.
#include <stdlib.h>
#include <string.h>

#include "platform/uri_list.h"

extern "C" int LLVMFuzzerTestOneInput(const u8 *data, size_t size) {
    char *text = (char *)malloc(size ? size : 1);
    if (size) memcpy(text, data, size);
    i64 bound = uri_list_output_bound((i64)size);
    char *out = (char *)malloc((size_t)bound);
    i64 used = 0;
    UriListSummary s = uri_list_to_paths(Span{(i64)size, text}, SPAN_LITERAL("fuzzhost"), out, bound, &used);
    if (used < 1 || used > bound || out[used - 1] != 0 || s.count > URI_LIST_MAX_NAMES) abort();
    u32 count = 0;
    for (i64 at = 0; at < used - 1; count++) {
        if (out[at] != '/') abort();
        at += (i64)strlen(out + at) + 1;
        if (at > used - 1) abort();
    }
    if (count != s.count) abort();
    free(out);
    free(text);
    return 0;
}
