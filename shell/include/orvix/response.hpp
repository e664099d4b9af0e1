#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvix {

// An answer to a request on one of the shell's schemes, handed to the web view whole.
struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers; // in the order they are sent
    std::string body;                                         // bytes
};

} // namespace orvix
