// Full-screen requests made one at a time, the last one asked winning.

#include "orvix/window_state/fullscreen_requests.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using Clock = FullscreenRequests::Clock;
using std::chrono::milliseconds;

TEST(FullscreenRequests, ARequestMadeWhileAnotherIsOnItsWayWaitsForIt) {
    FullscreenRequests requests;
    const Clock::time_point t0{};
    // F11 twice in quick succession: the first goes out, the second is held, and the toggle
    // reads the state the first will bring.
    EXPECT_TRUE(requests.ask(true, false, t0));
    EXPECT_TRUE(requests.expected(false, t0 + milliseconds(10)));
    EXPECT_FALSE(requests.ask(!requests.expected(false, t0), false, t0 + milliseconds(20)));
    EXPECT_FALSE(requests.expected(false, t0 + milliseconds(30)));
    // Not yet full screen: the held request stays held.
    EXPECT_EQ(requests.due(false, t0 + milliseconds(100)), std::nullopt);
    // Full screen, but only just: the window has still to draw itself so.
    EXPECT_EQ(requests.due(true, t0 + milliseconds(200)), std::nullopt);
    // Full screen a moment: the held one goes out, and is on its way in turn.
    const auto later = t0 + FullscreenRequests::kShortestGap;
    EXPECT_EQ(requests.due(true, later), false);
    EXPECT_FALSE(requests.holding());
    EXPECT_FALSE(requests.expected(true, later + milliseconds(10)));
    EXPECT_FALSE(requests.ask(true, true, later + milliseconds(20)));
    EXPECT_EQ(requests.due(false, later + FullscreenRequests::kShortestGap), true);
}

// The window manager may act on a request before the second press of a double press arrives:
// the second request waits all the same, until the window has had a moment to draw itself.
TEST(FullscreenRequests, ARequestSoonAfterAnotherWaitsEvenWhenThatOneIsDone) {
    FullscreenRequests requests;
    const Clock::time_point t0{};
    EXPECT_TRUE(requests.ask(true, false, t0));
    EXPECT_FALSE(requests.ask(false, true, t0 + milliseconds(2)));
    EXPECT_FALSE(requests.expected(true, t0 + milliseconds(3)));
    EXPECT_EQ(requests.due(true, t0 + FullscreenRequests::kShortestGap - milliseconds(1)),
              std::nullopt);
    EXPECT_EQ(requests.due(true, t0 + FullscreenRequests::kShortestGap), false);
}

TEST(FullscreenRequests, TheLastOneAskedWinsAndNothingIsAskedTwice) {
    FullscreenRequests requests;
    const Clock::time_point t0{};
    EXPECT_TRUE(requests.ask(true, false, t0));
    EXPECT_FALSE(requests.ask(false, false, t0 + milliseconds(10)));
    EXPECT_FALSE(requests.ask(true, false, t0 + milliseconds(20)));
    // Three presses: full screen, which the first request brings; nothing more to ask.
    const auto later = t0 + FullscreenRequests::kShortestGap;
    EXPECT_EQ(requests.due(true, later), std::nullopt);
    EXPECT_FALSE(requests.holding());
    EXPECT_TRUE(requests.expected(true, later));
    // Done: the next request goes out at once.
    EXPECT_TRUE(requests.ask(false, true, later + milliseconds(10)));
}

TEST(FullscreenRequests, AWindowManagerThatNeverActsIsWaitedForOnlySoLong) {
    FullscreenRequests requests;
    const Clock::time_point t0{};
    EXPECT_TRUE(requests.ask(true, false, t0));
    EXPECT_FALSE(requests.ask(false, false, t0 + milliseconds(10)));
    EXPECT_EQ(requests.due(false, t0 + FullscreenRequests::kLongestWait - milliseconds(1)),
              std::nullopt);
    // The held request asks for what the window already is: nothing is asked, and the window's
    // own state stands.
    EXPECT_EQ(requests.due(false, t0 + FullscreenRequests::kLongestWait), std::nullopt);
    EXPECT_FALSE(requests.expected(false, t0 + FullscreenRequests::kLongestWait));
    EXPECT_TRUE(requests.ask(true, false, t0 + FullscreenRequests::kLongestWait));
}

} // namespace
} // namespace orvix
