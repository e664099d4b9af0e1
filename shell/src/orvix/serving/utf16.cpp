/*
 * Converts in one forward pass: a surrogate pair is joined into one code point, and each code
 * point is encoded as one to four bytes. No state is kept between calls, so the caller passes any
 * unit not counted in the return value again, ahead of the next piece.
 */
#include "orvix/serving/utf16.hpp"

namespace orvix {
namespace {

bool is_high(std::uint16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low(std::uint16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void append_code_point(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::size_t append_utf8(std::span<const std::uint16_t> units, bool more, std::string& out) {
    std::size_t at = 0;
    while (at < units.size()) {
        const std::uint16_t unit = units[at];
        if (is_high(unit) && at + 1 == units.size() && more) {
            break; // its other half is in the next piece
        }
        if (is_high(unit) && at + 1 < units.size() && is_low(units[at + 1])) {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            append_code_point(0x10000 + ((char32_t{unit} - 0xD800) << 10) +
                                  (char32_t{units[at + 1]} - 0xDC00),
                              out);
            at += 2;
        } else if (is_high(unit) || is_low(unit)) {
            // Only this unit is taken, even when a high surrogate is followed by an ordinary unit:
            // that one is then converted on its own.
            append_code_point(0xFFFD, out);
            ++at;
        } else {
            append_code_point(unit, out);
            ++at;
        }
    }
    return at;
}

} // namespace orvix
