// Waits for the next top-level window of at least 400 px to be mapped and prints, from that
// moment, the colour of one of its points (x, y from its top left), read <count> times as
// fast as the display answers: "rrggbb" each, on one line. What a window shows before its
// toolkit first draws is what the display paints it with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: mapped_colours <x> <y> <count>\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), count = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("mapped_colours: no display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    // Ready: the caller may start the app once this line is out.
    std::puts("ready");
    std::fflush(stdout);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        XWindowAttributes window;
        if (event.type != MapNotify ||
            XGetWindowAttributes(display, event.xmap.window, &window) == 0 || window.width < 400) {
            continue;
        }
        for (int i = 0; i < count; ++i) {
            XImage* image =
                XGetImage(display, root, window.x + x, window.y + y, 1, 1, AllPlanes, ZPixmap);
            if (image != nullptr) {
                std::printf("%06lx ", XGetPixel(image, 0, 0) & 0xffffff);
                XDestroyImage(image);
            }
        }
        std::puts("");
        XCloseDisplay(display);
        return 0;
    }
}
