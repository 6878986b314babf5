// POSIX helpers shared by the Linux platform and the test platform.
#pragma once
#include "foundation/types.h"

// Full path of the running executable from /proc/self/exe, computed once.
Span posix_self_executable_path(void);

// SIGTERM, SIGHUP and SIGINT set the quit request and make the descriptor
// readable, so a wait in poll wakes; -1 before the handlers are installed.
void posix_install_quit_signals(void);
int posix_quit_signal_fd(void);
