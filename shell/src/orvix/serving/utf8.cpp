#include "orvix/serving/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvix {
namespace {

struct Step {
    std::size_t length; // bytes taken: one whole character, or one maximal ill-formed part
    bool valid;
};

// Well-formed sequences as Unicode tabulates them: the second byte's range depends on
// the first (no overlong forms, no surrogates, nothing above U+10FFFF).
Step next_character(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t trailing = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k <= trailing; ++k) {
        if (at + k >= text.size()) {
            return {k, false};
        }
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (byte < low || byte > high) {
            return {k, false};
        }
        low = 0x80;
        high = 0xBF;
    }
    return {trailing + 1, true};
}

// Skips ASCII eight bytes at a time, since pages are mostly ASCII.
std::size_t skip_ascii(std::string_view text, std::size_t at) {
    std::uint64_t word = 0;
    while (at + sizeof word <= text.size()) {
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & 0x8080808080808080u) != 0) {
            break;
        }
        at += sizeof word;
    }
    return at;
}

// Where the first ill-formed part starts: text.size() for well-formed UTF-8.
std::size_t well_formed_prefix(std::string_view text) {
    std::size_t at = skip_ascii(text, 0);
    while (at < text.size()) {
        const Step step = next_character(text, at);
        if (!step.valid) {
            break;
        }
        at = skip_ascii(text, at + step.length);
    }
    return at;
}

} // namespace

bool is_utf8(std::string_view text) {
    return well_formed_prefix(text) == text.size();
}

std::string repair_utf8(std::string bytes) {
    const std::string_view text = bytes;
    std::size_t at = well_formed_prefix(text);
    if (at == text.size()) {
        return bytes;
    }

    std::string repaired(text.substr(0, at));
    repaired.reserve(text.size() + 16);
    while (at < text.size()) {
        const Step step = next_character(text, at);
        repaired += step.valid ? text.substr(at, step.length) : "\xEF\xBF\xBD";
        at += step.length;
    }
    return repaired;
}

} // namespace orvix
