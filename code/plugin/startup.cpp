// The plug-in steps of start-up, apart from the loader so that programs which
// load a plug-in tree of their own (tests, the fuzzer) need no executable paths.
#include "platform/paths.h"
#include "plugin_host.h"

void plugins_start_up(void) {
    if (!plugins_create_list()) return;
    // A missing plugins/ loads nothing; the interface build then reports the
    // absent PNG decoder.
    plugins_load_directory(library_path("plugins/"));
}
