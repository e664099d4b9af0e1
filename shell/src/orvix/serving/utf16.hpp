#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace orvix {

// Appends the UTF-8 form of UTF-16 code units (Foundation's strings, a page's script texts)
// to `out`, whole: a NUL stays a NUL, and a surrogate without its other half becomes U+FFFD,
// as a browser's encoder writes it. A text read in pieces is converted piece by piece: with
// `more` (further units follow), a high surrogate at the end is left for the next piece.
// Returns the number of units taken.
std::size_t append_utf8(std::span<const std::uint16_t> units, bool more, std::string& out);

} // namespace orvix
