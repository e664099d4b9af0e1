// How a quit that the system asks for, and waits on, ends.

#include "orvix/window_state/system_quit.hpp"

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
    EXPECT_EQ(quit.quit(0, true), Ending::clean_up_and_agree);
}

TEST(SystemQuit, WithNothingToTellTheSystemEndsTheAppAtOnce) {
    SystemQuit quit;
    EXPECT_EQ(quit.requested(false), Answer::now);
    EXPECT_EQ(quit.requested(true), Answer::tell_and_wait);
}

// The app's own quit with 0 (its last window closed) asks the system to terminate it, as Quit
// does; when the system asks back, the clean-up runs and the system ends the app. A failure,
// or a quit before the loop runs, ends the loop with its code.
TEST(SystemQuit, TheAppsOwnQuitGoesThroughTheSystemsTermination) {
    struct Case {
        const char* name;
        int code;
        bool loop_runs;
        Ending ending;
    };
    const Case cases[] = {
        {"last window closed", 0, true, Ending::terminate},
        {"a failure", 101, true, Ending::stop_loop},
        {"before the loop runs", 0, false, Ending::stop_loop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemQuit quit;
        EXPECT_EQ(quit.quit(c.code, c.loop_runs), c.ending);
    }
    SystemQuit quit;
    ASSERT_EQ(quit.quit(0, true), Ending::terminate);
    EXPECT_EQ(quit.requested(true), Answer::clean_up);
    // Asked again (a Quit meanwhile): the clean-up is on its way already.
    EXPECT_EQ(quit.requested(true), Answer::wait);
    EXPECT_EQ(quit.quit(0, true), Ending::clean_up_and_agree);
}

// A failure while the system waits keeps its code: agreeing would end the process with 0.
TEST(SystemQuit, AFailureWhileTheSystemWaitsEndsWithItsCode) {
    SystemQuit quit;
    ASSERT_EQ(quit.requested(true), Answer::tell_and_wait);
    EXPECT_EQ(quit.quit(101, true), Ending::clean_up_and_exit);
}

} // namespace
} // namespace orvix
