// Services the X11 platform takes from POSIX as they are.
#include "foundation/log.h"
#include "platform/linux/posix.h"
#include "x11_internal.h"

Span platform_executable_path(void) { return posix_self_executable_path(); }
