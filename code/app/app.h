// The application spine: start-up, one main-loop turn, shutdown.
#pragma once
#include "foundation/types.h"

i32 app_start(void);       // 0 ok, 1 fatal (window or interface could not be built)
bool app_turn(void);       // one turn of the main loop; false once the program quits

// The sooner of two wake times, -1 meaning none.
static inline i64 earlier_wake(i64 a, i64 b) { return a < 0 ? b : b < 0 ? a : a < b ? a : b; }
i32 app_shutdown(void);    // keeps what must survive; returns the exit code
