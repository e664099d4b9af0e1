#include "orvix/platform/linux/input/resize_edge.hpp"

#include <gtest/gtest.h>

namespace orvix::platform::linux_desktop {
namespace {

using enum ResizeEdge;

struct Case {
    double x, y;
    ResizeEdge edge;
};

// An 800 × 600 window, a 5 px border whose corners run 10 px along each side: pixel columns
// 0-4 and 795-799 resize west and east, rows 0-4 and 595-599 north and south.
TEST(ResizeEdge, EdgesCornersAndTheBodyBesideThem) {
    const Case cases[] = {
        // Each side's border, at its middle, on its outer and inner pixel.
        {0, 300, west},
        {4.9, 300, west},
        {799.5, 300, east},
        {795, 300, east},
        {400, 0, north},
        {400, 4, north},
        {400, 599, south},
        {400, 595, south},
        // Just beside the border: the body.
        {5, 300, none},
        {794.9, 300, none},
        {400, 5, none},
        {400, 594.9, none},
        {400, 300, none},
        // The corners, reaching along both of their sides.
        {0, 0, north_west},
        {4, 9, north_west},
        {9, 4, north_west},
        {799, 0, north_east},
        {795, 9, north_east},
        {790, 4, north_east},
        {0, 599, south_west},
        {4, 590, south_west},
        {9, 595, south_west},
        {799, 599, south_east},
        {795, 590, south_east},
        {790, 595, south_east},
        // Beyond a corner's reach: a side; inside the border's depth at a corner: the body.
        {10, 2, north},
        {2, 10, west},
        {5, 5, none},
        {9, 9, none},
        {794, 594, none},
        {789, 589, none},
        // Outside the window.
        {-1, 300, none},
        {800, 300, none},
        {400, 600, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resize_edge_at(c.x, c.y, 800, 600, ResizeBorder{}, ResizeState{}), c.edge)
            << "at " << c.x << "," << c.y;
    }
}

// A window narrower than two corners: each point goes to the nearer side.
TEST(ResizeEdge, ANarrowWindowSplitsAtItsMiddle) {
    const Case cases[] = {{3, 300, west},
                          {4, 0, north_west},
                          {5, 0, north_east},
                          {6, 599, south_east},
                          {8, 300, east}};
    for (const auto& c : cases) {
        EXPECT_EQ(resize_edge_at(c.x, c.y, 9, 600, ResizeBorder{}, ResizeState{}), c.edge)
            << "at " << c.x << "," << c.y;
    }
}

TEST(ResizeEdge, NoBorderWhenTheWindowCannotBeResizedByHand) {
    const ResizeState states[] = {
        {.resizable = false}, {.decorated = true}, {.maximized = true},
        {.fullscreen = true}, {.tiled = true},
    };
    for (const auto& state : states) {
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 300.0}, {799.0, 599.0}}) {
            EXPECT_EQ(resize_edge_at(x, y, 800, 600, ResizeBorder{}, state), none)
                << "resizable " << state.resizable << ", decorated " << state.decorated
                << ", maximized " << state.maximized << ", fullscreen " << state.fullscreen
                << ", tiled " << state.tiled;
        }
    }
}

} // namespace
} // namespace orvix::platform::linux_desktop
