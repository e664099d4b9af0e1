#include "orvix/platform/linux/colour_scheme.hpp"

#include <gtest/gtest.h>

// The scheme the engine gives the page, which the window's first frame takes its colour from.

namespace orvix::platform::linux_desktop {
namespace {

TEST(ColourScheme, DarkAsTheEngineReadsTheSettingsAndTheThemesName) {
    const struct {
        bool prefer_dark;
        const char* theme_name;
        const char* theme_at_start;
        bool dark;
    } cases[] = {
        {false, "Adwaita", "", false},
        {true, "Adwaita", "", true},
        // Named, whether or not it is installed: the toolkit falls back to light colours then.
        {false, "Adwaita-dark", "", true},
        {false, "Yaru-dark", "", true},
        // A dark theme whose name does not say so, and names that only contain the word.
        {false, "HighContrastInverse", "", false},
        {false, "Adwaita-Dark", "", false},
        {false, "dark-matter", "", false},
        {false, "Adwaita", "Adwaita:dark", true},
        {false, "Adwaita", "Adwaita-dark", false},
        {false, "Adwaita", "Adwaita:light", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_is_dark(c.prefer_dark, c.theme_name, c.theme_at_start), c.dark)
            << c.prefer_dark << " " << c.theme_name << " " << c.theme_at_start;
    }
}

} // namespace
} // namespace orvix::platform::linux_desktop
