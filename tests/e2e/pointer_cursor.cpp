// Prints the name of the pointer's cursor on the display (empty for a cursor without one),
// so that a test can read which cursor a window shows where the pointer is.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("pointer_cursor: no display\n", stderr);
        return 1;
    }
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (cursor == nullptr) {
        std::fputs("pointer_cursor: no cursor image\n", stderr);
        XCloseDisplay(display);
        return 1;
    }
    std::printf("%s\n", cursor->name != nullptr ? cursor->name : "");
    XFree(cursor);
    XCloseDisplay(display);
    return 0;
}
