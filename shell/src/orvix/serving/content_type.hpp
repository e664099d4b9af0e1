#pragma once

#include <string_view>

namespace orvix {

// The MIME type (no parameters) of a served body: recognised by its leading bytes
// unless the request name ends in ".svg", else by the name's extension.
std::string_view content_type(std::string_view body, std::string_view name);

} // namespace orvix
