/* Prints the name of the pointer's current cursor image, as the cursor theme
 * named it ("default", "pointer", "text", ...), or an empty line when the
 * image has no name (cursors from the core cursor font).
 * Exit status 2 when the display or the XFIXES extension is missing. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
    Display *display = XOpenDisplay(NULL);
    int event_base, error_base;
    if (!display || !XFixesQueryExtension(display, &event_base, &error_base)) return 2;
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    if (!image) return 2;
    printf("%s\n", image->name ? image->name : "");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
