#pragma once

// The desktop's installed applications, for the opener's named programs on systems whose
// launcher takes no program name.

#include "orvix/error.hpp"

#include <string_view>

namespace orvix::platform {

// Opens `target` (a URL, or an absolute path) with the installed desktop application that
// `name` names: its desktop-file id (with or without ".desktop") or its name. The application
// starts detached from the shell, in a session of its own, with the null device as its
// standard streams and no other descriptor of the shell's. Fails with "unknown program " +
// name when no installed application goes by that name, else with the system's reason when
// it cannot be started.
Result<void> open_with_application(std::string_view name, std::string_view target);

} // namespace orvix::platform
