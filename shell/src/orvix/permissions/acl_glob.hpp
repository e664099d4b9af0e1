#pragma once

#include <string_view>

namespace orvix {

// Whether `text` matches the glob `pattern` as POSIX fnmatch does without flags ('*' also
// crosses '/'). A text holding a NUL byte matches nothing.
bool glob_match(std::string_view pattern, std::string_view text);

} // namespace orvix
