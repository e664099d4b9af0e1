#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace orvix {

// JSON text of a value. Texts from the page may hold any bytes: invalid UTF-8 becomes
// U+FFFD instead of throwing while an answer is written.
inline std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace orvix
