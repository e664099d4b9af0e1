#pragma once

#include <string>
#include <string_view>

namespace orvix {

// The origin that "Access-Control-Allow-Origin" names for a web view, from the
// absolute address its window loads: scheme "://" host, then ":" port when the
// address has one. An address on the "data" scheme or without a host gives "null".
std::string allow_origin(std::string_view address);

} // namespace orvix
