// The application spine: start-up, one main-loop turn, shutdown.
#pragma once
#include "foundation/types.h"

i32 app_start(void);       // 0 ok, 1 fatal (window or interface could not be built)
bool app_turn(void);       // one turn of the main loop; false once the program quits
i32 app_shutdown(void);    // keeps what must survive; returns the exit code
