#pragma once

// A later launch tells the Wayland compositor that the app is being launched, as a launcher
// does, so that the running instance may bring its window forward with that launch's id.
// GNOME's compositor takes only an activation that a recent launch or the user's own input
// stands behind; a launcher without a window of its own (gio launch, a terminal, gtk-launch)
// gets a token it refuses, and the window would stay behind.

#include <optional>
#include <string>

namespace orvix::platform::gtk {

// Announces a launch of the app `identifier` to the session's Wayland compositor where it
// takes launch notices (GNOME's gtk_shell1, version 3 and later), under a fresh id, and
// returns that id; nothing where there is no Wayland compositor or it takes no such notice.
std::optional<std::string> announce_launch(const std::string& identifier);

} // namespace orvix::platform::gtk
