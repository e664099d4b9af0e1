#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace orvix {

// Appends the JSON text of a value to `out`, written straight into it. Texts from the page
// may hold any bytes: invalid UTF-8 becomes U+FFFD instead of throwing while an answer is
// written.
inline void append_json_text(std::string& out, const nlohmann::json& value) {
    nlohmann::detail::serializer<nlohmann::json> writer(
        nlohmann::detail::output_adapter<char>(out), ' ', nlohmann::json::error_handler_t::replace);
    writer.dump(value, false, false, 0);
}

// JSON text of a value, as append_json_text writes it.
inline std::string json_text(const nlohmann::json& value) {
    std::string text;
    append_json_text(text, value);
    return text;
}

} // namespace orvix
