#pragma once

#include "orvix/config.hpp"
#include "orvix/error.hpp"

namespace orvix::opener {

// The opener's section of the configuration.
struct Settings {
    // Whether a name's leading "." must be matched by a "." in path patterns.
    bool require_literal_leading_dot = true;
};

// Reads the section under "opener" in the configuration's plugin settings: a JSON object, or
// null; when there is none, the defaults. Fails when it is not JSON, not an object, or
// "requireLiteralLeadingDot" is there and not a boolean.
Result<Settings> read_settings(const Config& config);

} // namespace orvix::opener
