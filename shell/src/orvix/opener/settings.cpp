/*
 * Reads the opener's settings from JSON text, starting from the defaults and replacing a value
 * only once its type has been checked.
 */
#include "orvix/opener/settings.hpp"

#include <nlohmann/json.hpp>

namespace orvix::opener {

Result<Settings> read_settings(const Config& config) {
    Settings settings;
    const auto section = config.plugins.find("opener");
    if (section == config.plugins.end()) {
        return settings;
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // tested before anything else is asked of the result.
    const auto json = nlohmann::json::parse(section->second, nullptr, false);
    if (json.is_discarded()) {
        return fail("the opener's configuration is not valid JSON");
    }
    if (json.is_null()) {
        return settings;
    }
    if (!json.is_object()) {
        return fail("the opener's configuration is not an object");
    }
    // A missing key keeps the default, and other keys are ignored.
    if (const auto dot = json.find("requireLiteralLeadingDot"); dot != json.end()) {
        if (!dot->is_boolean()) {
            return fail("the opener's `requireLiteralLeadingDot` is not a boolean");
        }
        settings.require_literal_leading_dot = dot->get<bool>();
    }
    return settings;
}

} // namespace orvix::opener
