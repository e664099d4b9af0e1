// The zoomed state a backend keeps for a window whose toolkit keeps none.

#include "orvix/window_state/zoom_state.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

constexpr Frame kWindow{100, 200, 800, 600};
constexpr Frame kVisible{0, 0, 1440, 875};

void expect_frame(const std::optional<Frame>& got, const Frame& want) {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->x, want.x);
    EXPECT_EQ(got->y, want.y);
    EXPECT_EQ(got->width, want.width);
    EXPECT_EQ(got->height, want.height);
}

TEST(ZoomState, TwoTogglesZoomThenRestoreTheFrameBefore) {
    ZoomState zoom;
    expect_frame(zoom.request(true, kWindow, kVisible), kVisible);
    EXPECT_TRUE(zoom.zoomed());
    expect_frame(zoom.request(false, kVisible, kVisible), kWindow);
    EXPECT_FALSE(zoom.zoomed());
    // And again: the frame kept is the one before the latest zoom.
    constexpr Frame moved{300, 50, 640, 480};
    expect_frame(zoom.request(true, moved, kVisible), kVisible);
    expect_frame(zoom.request(false, kVisible, kVisible), moved);
}

TEST(ZoomState, AskingForTheStateTheWindowIsInChangesNothing) {
    ZoomState zoom;
    EXPECT_FALSE(zoom.request(false, kWindow, kVisible).has_value());
    ASSERT_TRUE(zoom.request(true, kWindow, kVisible).has_value());
    EXPECT_FALSE(zoom.request(true, kVisible, kVisible).has_value());
    EXPECT_TRUE(zoom.zoomed());
    // The frame to restore is still the first one, not the zoomed one.
    expect_frame(zoom.request(false, kVisible, kVisible), kWindow);
}

TEST(ZoomState, AWindowTheUserReshapesWhileZoomedIsZoomedNoMore) {
    ZoomState zoom;
    EXPECT_FALSE(zoom.reshaped_by_user()); // nothing to end
    ASSERT_TRUE(zoom.request(true, kWindow, kVisible).has_value());
    EXPECT_TRUE(zoom.reshaped_by_user());
    EXPECT_FALSE(zoom.zoomed());
    // Zoomed again from where the user left it, and restored there.
    constexpr Frame dragged{400, 100, 1000, 700};
    expect_frame(zoom.request(true, dragged, kVisible), kVisible);
    expect_frame(zoom.request(false, kVisible, kVisible), dragged);
}

// A frame the system gives the window (tiling, Move & Resize, a display change) ends the zoom
// unless it is the zoom's own; the zoom's frame is the one the window took.
TEST(ZoomState, AFrameTheSystemGivesAZoomedWindowEndsTheZoomUnlessItIsTheZooms) {
    struct Case {
        const char* name;
        Frame now;
        bool ends;
    };
    constexpr Frame adjusted{0, 25, 1440, 850};
    const Case cases[] = {
        {"the zoom's own frame", adjusted, false},
        {"within half a point of it", {0.3, 25.2, 1439.7, 850.4}, false},
        {"tiled to the left half", {0, 25, 720, 850}, true},
        {"moved by the Window menu", {100, 25, 1440, 850}, true},
        {"taken to another display", {1440, 25, 1440, 850}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomState zoom;
        ASSERT_TRUE(zoom.request(true, kWindow, kVisible).has_value());
        zoom.arrived(adjusted);
        EXPECT_EQ(zoom.reframed(c.now), c.ends);
        EXPECT_EQ(zoom.zoomed(), !c.ends);
        if (c.ends) {
            // Zoomed again from where the system put it, and restored there.
            expect_frame(zoom.request(true, c.now, kVisible), kVisible);
            expect_frame(zoom.request(false, kVisible, kVisible), c.now);
        }
    }
    ZoomState restored;
    EXPECT_FALSE(restored.reframed(kWindow)); // nothing to end
    ASSERT_TRUE(restored.request(true, kWindow, kVisible).has_value());
    ASSERT_TRUE(restored.request(false, kVisible, kVisible).has_value());
    EXPECT_FALSE(restored.reframed(kVisible));
    EXPECT_FALSE(restored.zoomed());
}

// A window created maximized has no frame from before: restoring leaves it where it is.
TEST(ZoomState, AWindowThatStartsZoomedRestoresInPlace) {
    ZoomState zoom(true);
    EXPECT_TRUE(zoom.zoomed());
    expect_frame(zoom.request(false, kVisible, kVisible), kVisible);
    EXPECT_FALSE(zoom.zoomed());
    // Its first frame is the zoom's: a later one elsewhere ends the zoom.
    ZoomState started(true);
    EXPECT_FALSE(started.reframed(kVisible));
    EXPECT_TRUE(started.zoomed());
    EXPECT_TRUE(started.reframed(kWindow));
    EXPECT_FALSE(started.zoomed());
}

} // namespace
} // namespace orvix
