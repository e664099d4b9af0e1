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

// A window created maximized has no frame from before: restoring leaves it where it is.
TEST(ZoomState, AWindowThatStartsZoomedRestoresInPlace) {
    ZoomState zoom(true);
    EXPECT_TRUE(zoom.zoomed());
    expect_frame(zoom.request(false, kVisible, kVisible), kVisible);
    EXPECT_FALSE(zoom.zoomed());
}

} // namespace
} // namespace orvix
