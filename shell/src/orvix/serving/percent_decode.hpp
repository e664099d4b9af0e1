#pragma once

#include <string>
#include <string_view>

namespace orvix {

// Replaces each "%" followed by two hex digits with that byte. A "%" without two hex
// digits after it ("%zz", "%4", a trailing "%") is kept as written: the name then
// simply names no asset, as a browser's decoder would leave it.
std::string percent_decode(std::string_view text);

} // namespace orvix
