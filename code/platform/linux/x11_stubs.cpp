// Services that have no X11 implementation yet: the clipboard answers that it
// holds nothing and the file dialog that no chooser exists, both of which the
// program handles as ordinary failures.
#include "foundation/log.h"
#include "platform/linux/posix.h"
#include "x11_internal.h"

bool platform_clipboard_put(WindowRecord *, const ClipboardItem *, i64) { return false; }

bool platform_clipboard_has(WindowRecord *, Span) { return false; }

FileBuffer platform_clipboard_get(WindowRecord *, Span) { return FileBuffer{0, nullptr}; }

i32 platform_file_dialog(WindowRecord *, const DialogRequest *) {
    log_message("No file chooser available\n");
    return DIALOG_FAILED;
}

Span platform_executable_path(void) { return posix_self_executable_path(); }
