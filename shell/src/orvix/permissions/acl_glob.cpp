#include "orvix/permissions/acl_glob.hpp"

#include <fnmatch.h>
#include <string>

namespace orvix {

bool glob_match(std::string_view pattern, std::string_view text) {
    // fnmatch stops at the first NUL: "main\0x" must not pass for "main".
    if (text.find('\0') != std::string_view::npos) {
        return false;
    }
    // Most patterns are plain labels ("main"); those need no copies and no fnmatch.
    if (pattern.find_first_of("*?[\\") == std::string_view::npos) {
        return pattern == text;
    }
    return fnmatch(std::string(pattern).c_str(), std::string(text).c_str(), 0) == 0;
}

} // namespace orvix
