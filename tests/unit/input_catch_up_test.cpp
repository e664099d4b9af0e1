// When a quit has waited long enough for a page: once the page has seen the input its window
// handed it before the quit.

#include "orvix/window_state/input_catch_up.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

TEST(SeenCount, ReadsTheCountAndNothingElse) {
    EXPECT_EQ(seen_count("0"), 0u);
    EXPECT_EQ(seen_count("17"), 17u);
    EXPECT_EQ(seen_count("18446744073709551615"), UINT64_MAX);
    for (const char* answer :
         {"null", "", "-1", "1.5", "12 ", " 12", "\"3\"", "1e3", "18446744073709551616", "true"}) {
        EXPECT_EQ(seen_count(answer), std::nullopt) << answer;
    }
}

TEST(CaughtUp, WhenThePageHasSeenWhatWasHandedBeforeTheQuit) {
    EXPECT_TRUE(caught_up(0, 0, 0));
    EXPECT_FALSE(caught_up(3, 3, 2)); // the last release still waits in the engine
    EXPECT_TRUE(caught_up(3, 3, 3));
    // Input handed after the quit is not waited for.
    EXPECT_FALSE(caught_up(3, 5, 2));
    EXPECT_TRUE(caught_up(3, 5, 3));
    // Events the window did not count reached the page as well (a key equivalent on macOS).
    EXPECT_TRUE(caught_up(3, 3, 4));
}

TEST(CaughtUp, ANewPageHasOnlyWhatWasHandedToItToSee) {
    // The window's count started again: the page it was handed to is gone.
    EXPECT_TRUE(caught_up(5, 0, 0));
    EXPECT_FALSE(caught_up(5, 2, 1));
    EXPECT_TRUE(caught_up(5, 2, 2));
}

TEST(CaughtUp, APageWithoutACountLeavesNothingToWaitFor) {
    EXPECT_TRUE(caught_up(4, 4, std::nullopt));
}

} // namespace
} // namespace orvix
