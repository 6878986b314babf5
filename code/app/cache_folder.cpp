// The folder of the files Pellimo keeps between runs (recent files, the kept
// canvas). A portable copy keeps a folder of its own, so it never touches the
// files of a copy installed beside it.
#include "app/app_state.h"
#include "app/document.h"
#include "platform/paths.h"
#include "platform/platform.h"

static const char *cache_folder(void) { return g_app.portable_mode ? "cache-portable" : "cache"; }

Span cache_relative_path(const char *name) {
    Span parts[] = {span_from_cstr(cache_folder()), SPAN_LITERAL("/"), span_from_cstr(name), Span{0, nullptr}};
    return join_path(frame_arena(), parts);
}

Span cache_path(const char *name) {
    Span relative = cache_relative_path(name);
    return relative.pointer ? data_path(relative.pointer) : relative;
}

bool ensure_cache_directory(void) {
    Span path = data_path(cache_folder());
    return path.pointer && platform_make_directory(path) == 0;
}
