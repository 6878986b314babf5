// Process entry on X11: bind the window system, then run the application,
// whose result is the exit code.
#include "app/app.h"
#include "x11_internal.h"

int main() {
    if (!platform_bind()) return 1;
    return app_main();
}
