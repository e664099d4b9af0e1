#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace orvix {

// Parses JSON text as the JSON library does (strict: nothing may follow the value), writing
// each text of the value once, into room of its size: a long text in a page's message costs
// about its size, not several times that. nullopt for text that is not JSON.
std::optional<nlohmann::json> read_json(std::string_view text);

} // namespace orvix
