#pragma once

#include "orvix/error.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvix {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre;   // pre-release identifiers after "-", empty when absent
    std::string build; // build metadata after "+", empty when absent

    bool operator==(const SemVer&) const = default;
};

// Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]" by the rules of semantic versioning:
// numeric parts without leading zeros, identifiers of [0-9A-Za-z-], non-empty.
Result<SemVer> parse_semver(std::string_view text);

std::string to_string(const SemVer& version);

} // namespace orvix
