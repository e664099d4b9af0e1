#include "orvix/platform/linux/input/resize_edge.hpp"

namespace orvix::platform::linux_desktop {
namespace {

// Which end of a span of `length` the position `at` lies within `reach` of: -1 the start, 1
// the end, 0 neither. In a span too short for both, the nearer end wins.
int near_end(double at, double length, double reach) {
    const double from_end = length - at;
    if (at < reach && at < from_end) {
        return -1;
    }
    return from_end <= reach ? 1 : 0;
}

ResizeEdge corner(int horizontal, int vertical) {
    if (vertical < 0) {
        return horizontal < 0 ? ResizeEdge::north_west : ResizeEdge::north_east;
    }
    return horizontal < 0 ? ResizeEdge::south_west : ResizeEdge::south_east;
}

} // namespace

ResizeEdge resize_edge_at(double x, double y, double width, double height, ResizeBorder border,
                          ResizeState state) {
    if (!state.resizable || state.decorated || state.maximized || state.fullscreen || state.tiled) {
        return ResizeEdge::none;
    }
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return ResizeEdge::none;
    }
    // The border is as deep at the corners as along the sides; a corner's part of it runs
    // further along each side, so the body beside a corner stays the page's.
    const int side_x = near_end(x, width, border.edge);
    const int side_y = near_end(y, height, border.edge);
    const int corner_x = near_end(x, width, border.corner);
    const int corner_y = near_end(y, height, border.corner);
    if (side_x != 0 && corner_y != 0) {
        return corner(side_x, corner_y);
    }
    if (side_y != 0 && corner_x != 0) {
        return corner(corner_x, side_y);
    }
    if (side_x != 0) {
        return side_x < 0 ? ResizeEdge::west : ResizeEdge::east;
    }
    if (side_y != 0) {
        return side_y < 0 ? ResizeEdge::north : ResizeEdge::south;
    }
    return ResizeEdge::none;
}

} // namespace orvix::platform::linux_desktop
