#pragma once

#include <string>

namespace orvix {

// Valid UTF-8 is returned as it is (no copy). Otherwise every maximal ill-formed
// subsequence becomes U+FFFD, the replacement that Unicode recommends and that
// browsers' decoders apply.
std::string repair_utf8(std::string bytes);

} // namespace orvix
