// The window manager's answers to maximize, restore and full-screen requests, counted so that a
// state read between a request and its answer is never taken for the last word.

#include "orvix/window_state/state_requests.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using Clock = StateRequests::Clock;
using std::chrono::milliseconds;

TEST(StateRequests, SettledOnlyOnceEveryRequestIsAnswered) {
    StateRequests requests;
    const Clock::time_point t0{};
    EXPECT_TRUE(requests.settled(t0)); // nothing asked: what the toolkit holds stands
    // Maximize, restore: the first answer alone (the window maximized) is not the end, however
    // long the window manager took to give it.
    requests.requested(t0);
    requests.requested(t0 + milliseconds(5));
    EXPECT_FALSE(requests.settled(t0 + milliseconds(500)));
    requests.answered();
    EXPECT_TRUE(requests.waiting(t0 + milliseconds(900)));
    EXPECT_FALSE(requests.settled(t0 + milliseconds(900)));
    requests.answered();
    EXPECT_FALSE(requests.waiting(t0 + milliseconds(950)));
    EXPECT_TRUE(requests.settled(t0 + milliseconds(950)));
    // An answer with no request (the window manager acting on its own) owes nothing later.
    requests.answered();
    requests.requested(t0 + milliseconds(1000));
    EXPECT_FALSE(requests.settled(t0 + milliseconds(1100)));
}

TEST(StateRequests, AWindowManagerThatNeverAnswersIsWaitedForOnlySoLong) {
    StateRequests requests;
    const Clock::time_point t0{};
    requests.requested(t0);
    EXPECT_FALSE(requests.settled(t0 + StateRequests::kLongestWait - milliseconds(1)));
    EXPECT_FALSE(requests.waiting(t0 + StateRequests::kLongestWait));
    EXPECT_TRUE(requests.settled(t0 + StateRequests::kLongestWait));
    // And what it owed is forgotten: the next request waits for its own answer only.
    requests.requested(t0 + StateRequests::kLongestWait);
    requests.answered();
    EXPECT_TRUE(requests.settled(t0 + StateRequests::kLongestWait + milliseconds(1)));
}

} // namespace
} // namespace orvix
