/*
 * Turns version text into a SemVer and back, following the Semantic Versioning grammar.
 * parse_semver cuts the text from the right: build part, then pre-release, then the three numbers,
 * checking each piece as it goes. The first bad piece ends the parse with one message that quotes
 * the whole text. to_string puts the pieces back in the same order.
 */
#include "orvix/semver.hpp"

#include <charconv>

namespace orvix {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_ident_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view s) {
    // Empty text passes, so both callers rule out emptiness themselves.
    for (char c : s) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

// One numeric part: digits only, no leading zero unless it is "0", and in range.
bool parse_number(std::string_view s, std::uint64_t& out) {
    if (s.empty() || !all_digits(s) || (s.size() > 1 && s[0] == '0')) {
        return false;
    }
    // A value past 64 bits, such as 18446744073709551616, makes from_chars report an error, so it
    // is refused rather than wrapped.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// Dot-separated identifiers; numeric ones in a pre-release may not have leading zeros.
bool valid_identifiers(std::string_view s, bool numeric_rule) {
    if (s.empty()) {
        return false;
    }
    for (;;) {
        const auto dot = s.find('.');
        const std::string_view id = s.substr(0, dot);
        if (id.empty()) {
            return false;
        }
        for (char c : id) {
            if (!is_ident_char(c)) {
                return false;
            }
        }
        // "rc.01" fails here, while "rc.0" and "rc.0a" pass.
        if (numeric_rule && id.size() > 1 && id[0] == '0' && all_digits(id)) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        s.remove_prefix(dot + 1);
    }
}

} // namespace

Result<SemVer> parse_semver(std::string_view text) {
    const auto invalid = [&] {
        return fail("invalid semantic version: \"" + std::string(text) + '"');
    };
    SemVer v;
    std::string_view rest = text;
    // The build part goes first because it may hold hyphens: "1.2.3+a-b" has no pre-release, yet a
    // search for '-' would find one.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        v.build = rest.substr(plus + 1);
        if (!valid_identifiers(v.build, false)) {
            return invalid();
        }
        rest = rest.substr(0, plus);
    }
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        v.pre = rest.substr(dash + 1);
        if (!valid_identifiers(v.pre, true)) {
            return invalid();
        }
        rest = rest.substr(0, dash);
    }
    const auto d1 = rest.find('.');
    const auto d2 = d1 == std::string_view::npos ? d1 : rest.find('.', d1 + 1);
    if (d2 == std::string_view::npos || rest.find('.', d2 + 1) != std::string_view::npos) {
        return invalid();
    }
    if (!parse_number(rest.substr(0, d1), v.major) ||
        !parse_number(rest.substr(d1 + 1, d2 - d1 - 1), v.minor) ||
        !parse_number(rest.substr(d2 + 1), v.patch)) {
        return invalid();
    }
    return v;
}

std::string to_string(const SemVer& v) {
    std::string out =
        std::to_string(v.major) + '.' + std::to_string(v.minor) + '.' + std::to_string(v.patch);
    if (!v.pre.empty()) {
        out += '-' + v.pre;
    }
    if (!v.build.empty()) {
        out += '+' + v.build;
    }
    return out;
}

} // namespace orvix
