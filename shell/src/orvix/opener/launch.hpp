#pragma once

// Handing a URL or a path to a program of the desktop. The program gets it as one element of
// its argument vector: no shell reads it, so nothing in it is interpreted.

#include "orvix/error.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::opener {

// The desktops whose launchers the opener knows.
enum class Desktop {
    freedesktop, // xdg-open, or the named program, with the target as its one argument
    apple,       // /usr/bin/open with the target, and "-a" with the program when one is named
};

// Whether `with` names a program: "inAppBrowser" means the default handler, as no `with` does.
bool names_program(const std::optional<std::string>& with);

// The argument vector that opens `target` with the default handler, or on the apple desktop
// with the program that `with` names. A freedesktop launcher takes no program: there a named
// program is an installed application (platform/applications.hpp).
std::vector<std::string> launch_command(std::string_view target,
                                        const std::optional<std::string>& with, Desktop desktop);

// Starts the program command[0] (looked up on PATH unless it holds a "/") with the rest as its
// arguments, detached: in a session of its own, with the null device as its standard streams
// and no other descriptor of this process, the signal mask and dispositions at their defaults,
// and no parent in this process, which never waits for it. Returns once it has started; only a
// failure to start is reported, with the system error's text.
Result<void> spawn_detached(std::span<const std::string> command);

} // namespace orvix::opener
