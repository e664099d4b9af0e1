#pragma once

// Where a press resizes an undecorated window: a thin border inside its edges whose corners
// reach further along each side, as a system frame would offer. Pure, so that it is tested without
// a display.

namespace orvix::platform::linux_desktop {

enum class ResizeEdge {
    none,
    north_west,
    north,
    north_east,
    west,
    east,
    south_west,
    south,
    south_east
};

// In logical pixels, measured inward from the window's edges.
struct ResizeBorder {
    double edge = 5;    // the border's depth along each side
    double corner = 10; // how far along each side a corner's part of the border reaches
};

// What the window is now: a border is offered only when the user may resize it by hand, and
// only where no system frame does so already.
struct ResizeState {
    bool resizable = true;
    bool decorated = false;
    bool maximized = false;
    bool fullscreen = false;
    bool tiled = false; // placed against others or the screen's edge by the window manager
};

// The edge a press at (x, y) in a window of `width` by `height` resizes; none in the body,
// outside the window, or when the window cannot be resized by hand.
ResizeEdge resize_edge_at(double x, double y, double width, double height, ResizeBorder border,
                          ResizeState state);

} // namespace orvix::platform::linux_desktop
