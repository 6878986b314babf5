// POSIX helpers shared by the Linux platform and the test platform.
#pragma once
#include "foundation/types.h"

// Full path of the running executable from /proc/self/exe, computed once.
Span posix_self_executable_path(void);
