// How a quit that the system asks for, and waits on, ends.

#include "orvix/windows/system_quit.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using Answer = SystemQuit::Answer;
using Ending = SystemQuit::Ending;

TEST(SystemQuit, TheAppIsToldOnceAndTheSystemWaitsUntilItIsCleanedUp) {
    SystemQuit quit;
    EXPECT_EQ(quit.requested(true), Answer::tell_and_wait);
    // Asked again while the pages settle (a second Quit, then the logout): told no more.
    EXPECT_EQ(quit.requested(true), Answer::wait);
    EXPECT_EQ(quit.requested(false), Answer::wait);
    EXPECT_EQ(quit.quit(0), Ending::clean_up_and_agree);
}

TEST(SystemQuit, WithNothingToTellTheSystemEndsTheAppAtOnce) {
    SystemQuit quit;
    EXPECT_EQ(quit.requested(false), Answer::now);
    // Nothing waits: the app's own quit ends the loop as usual.
    EXPECT_EQ(quit.quit(0), Ending::stop_loop);
    EXPECT_EQ(quit.requested(true), Answer::tell_and_wait);
}

TEST(SystemQuit, TheAppsOwnQuitEndsTheLoopWithItsCode) {
    const SystemQuit quit;
    EXPECT_EQ(quit.quit(0), Ending::stop_loop);
    EXPECT_EQ(quit.quit(101), Ending::stop_loop);
}

// A failure while the system waits keeps its code: agreeing would end the process with 0.
TEST(SystemQuit, AFailureWhileTheSystemWaitsEndsWithItsCode) {
    SystemQuit quit;
    ASSERT_EQ(quit.requested(true), Answer::tell_and_wait);
    EXPECT_EQ(quit.quit(101), Ending::clean_up_and_exit);
}

} // namespace
} // namespace orvix
