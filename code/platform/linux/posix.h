// POSIX helpers shared by the Linux platform and the test platform.
#pragma once
#include "foundation/types.h"

// Full path of the running executable from /proc/self/exe, computed once.
Span posix_self_executable_path(void);

// The pipe the event wait polls (-1 when it could not be made): readable once
// a quit signal arrived (platform_catch_quit_signals) or a thread called
// platform_wake_event_wait; and the reading of what it holds.
int posix_wake_fd(void);
void posix_drain_wake(void);

// Writes every byte or fails (posix_write.cpp). The one place a file's
// contents meet the system, so the test platform can put a writer in its
// place that fails part-way.
bool posix_write_all(int fd, const u8 *bytes, u64 size);
