#pragma once

#include <string>
#include <system_error>

namespace orvix::opener {

// A system error as the page sees it: "No such file or directory (os error 2)".
inline std::string system_error_text(int code) {
    return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

} // namespace orvix::opener
