#pragma once

#include <string>
#include <string_view>

namespace orvix {

// Valid UTF-8 is returned as it is (no copy). Otherwise every maximal ill-formed
// subsequence becomes U+FFFD, the replacement that Unicode recommends and that
// browsers' decoders apply.
std::string repair_utf8(std::string bytes);

// Whether the text is well-formed UTF-8, read in place.
bool is_utf8(std::string_view text);

} // namespace orvix
