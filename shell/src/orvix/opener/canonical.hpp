#pragma once

#include "orvix/error.hpp"

#include <string>
#include <string_view>

namespace orvix::opener {

// The absolute path with every symbolic link, "." and ".." resolved; relative paths start
// from the working directory. Fails with the system error's text when the path does not
// exist or cannot be resolved, and for a path holding a NUL byte, which no file has.
Result<std::string> canonical_path(std::string_view path);

// Like canonical_path, but a path that does not exist is answered as it is, unless a
// symbolic link on the way leads elsewhere (also a link whose target does not exist yet):
// then where the links lead, with the names that do not exist appended as they are.
Result<std::string> resolve_path(std::string_view path);

} // namespace orvix::opener
