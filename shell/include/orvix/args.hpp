#pragma once

// How command handlers read their arguments. Each helper reads the member `key` of the
// request's argument object. Failures carry the whole message the page sees:
// "invalid args `key` for command `command`: " + what was wrong. A bytes payload fails for
// every helper; a missing member (also when the arguments are no object) fails for the
// required ones, while the optional ones take a missing or null member as absent.

#include "orvix/error.hpp"
#include "orvix/request.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

Result<std::string> string_arg(const Request& request, std::string_view key);
// The same text by reference into the request: a long text is not copied to be read.
Result<std::string_view> string_view_arg(const Request& request, std::string_view key);
Result<std::optional<std::string>> optional_string_arg(const Request& request,
                                                       std::string_view key);
Result<std::vector<std::string>> strings_arg(const Request& request, std::string_view key);
Result<std::uint32_t> u32_arg(const Request& request, std::string_view key);
// Any JSON value, by reference into the request; a missing member is null.
Result<const nlohmann::json*> value_arg(const Request& request, std::string_view key);

// An integer from 0 to 2^32 - 1, whether the JSON holds it as signed or unsigned.
std::optional<std::uint32_t> as_u32(const nlohmann::json& value);

} // namespace orvix
