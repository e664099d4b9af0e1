// What a double click on the title bar does, from macOS's setting.

#include "orvix/window_state/title_bar_double_click.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

TEST(TitleBarDoubleClick, FollowsTheSystemSettingAndZoomsWithoutOne) {
    using enum TitleBarDoubleClick;
    struct Case {
        std::optional<std::string_view> action;
        std::optional<bool> minimize;
        TitleBarDoubleClick does;
    };
    const Case cases[] = {
        {"Maximize", std::nullopt, toggle_maximize},
        {"Fill", std::nullopt, toggle_maximize},
        {"Minimize", std::nullopt, minimize},
        {"None", std::nullopt, nothing},
        // The newer setting wins over the older one.
        {"Maximize", true, toggle_maximize},
        {"None", true, nothing},
        // Only the older one: minimize or not.
        {std::nullopt, true, minimize},
        {std::nullopt, false, toggle_maximize},
        // Neither, or a value this build does not know: zoom, as macOS does by default.
        {std::nullopt, std::nullopt, toggle_maximize},
        {"Tile", std::nullopt, toggle_maximize},
        {"", std::nullopt, toggle_maximize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.action ? *c.action : "(no action)") << ", "
                     << (c.minimize ? (*c.minimize ? "true" : "false") : "(no minimize)"));
        EXPECT_EQ(title_bar_double_click(c.action, c.minimize), c.does);
    }
}

} // namespace
} // namespace orvix
