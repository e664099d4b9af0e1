/*
 * One dark sign of three suffices; suffixes are case-sensitive: "Adwaita-dark" matches,
 * "Adwaita-Dark" does not.
 */
#include "orvix/platform/linux/colour_scheme.hpp"

namespace orvix::platform::linux_desktop {

bool page_is_dark(bool prefer_dark, std::string_view theme_name, std::string_view theme_at_start) {
    return prefer_dark || theme_name.ends_with("-dark") || theme_at_start.ends_with(":dark");
}

} // namespace orvix::platform::linux_desktop
