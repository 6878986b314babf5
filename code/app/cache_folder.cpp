// The folders of the files Pellimo keeps between runs (recent files, the
// session state, the kept canvas). A copy in a folder of its own keeps them in
// cache/ beside it; a portable copy in cache-portable/, so it never touches the
// files of a copy installed beside it; an installed program in the user's state
// and cache folders.
#include "app/app_state.h"
#include "app/document.h"
#include "platform/paths.h"
#include "platform/platform.h"

static Span folder_of(UserFolder which) {
    if (g_app.portable_mode) return data_path("cache-portable/");
    return installed_layout() ? user_folder(which) : data_path("cache/");
}

static Span file_in(UserFolder which, const char *name) {
    Span folder = folder_of(which);
    if (!folder.pointer) return folder;
    Span parts[] = {folder, span_from_cstr(name), Span{0, nullptr}};
    return join_path(frame_arena(), parts);
}

Span cache_path(const char *name) { return file_in(USER_CACHE, name); }

Span state_path(const char *name) { return file_in(USER_STATE, name); }

Span cache_directory(void) { return folder_of(USER_CACHE); }

bool ensure_cache_directory(void) {
    Span cache = folder_of(USER_CACHE), state = folder_of(USER_STATE);
    bool ok = cache.pointer && make_directories(cache) == 0;
    return state.pointer && make_directories(state) == 0 && ok;
}
