#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvix {

// The count of input a page says it has seen, from the JSON text of its answer; none when it
// has no count to give (null) or the answer is no count at all.
inline std::optional<std::uint64_t> seen_count(std::string_view answer) {
    std::uint64_t count = 0;
    const char* end = answer.data() + answer.size();
    const auto [stop, failure] = std::from_chars(answer.data(), end, count);
    if (failure != std::errc() || stop != end) {
        return std::nullopt;
    }
    return count;
}

// Whether a page has taken up the input its window handed it before a quit. The window's count
// starts again with each page, so one below what it was at the quit means that the page has
// gone, with what it was handed: the page shown now has only what was handed to it to see. A
// page without a count (no script of the shell's runs in it) leaves nothing to wait for.
constexpr bool caught_up(std::uint64_t handed_at_quit, std::uint64_t handed_now,
                         std::optional<std::uint64_t> seen) {
    return !seen || *seen >= std::min(handed_at_quit, handed_now);
}

} // namespace orvix
