/*
 * Reads a command's arguments by key out of its request's payload and turns a mismatch into an
 * error that names the key and the command. find_member does the lookup, require_member adds that
 * the key must be there, and the typed readers then check the JSON type and hand back the value.
 * The readers differ in how they treat a missing key: the required ones fail, optional_string_arg
 * gives an empty optional and value_arg gives a JSON null. A bytes payload is an error for all of
 * them.
 */
#include "orvix/args.hpp"

#include "orvix/commands.hpp"
#include "orvix/wire/json_text.hpp"

#include <limits>

namespace orvix {
namespace {

using nlohmann::json;

tl::unexpected<Error> invalid_args(const Request& request, std::string_view key,
                                   std::string_view detail) {
    return fail("invalid args `" + std::string(key) + "` for command `" + request.command +
                "`: " + std::string(detail));
}

// How a JSON value is named in a type error.
std::string kind(const json& value) {
    switch (value.type()) {
    case json::value_t::boolean:
        return "boolean `" + value.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case json::value_t::string:
        // Goes through json_text because dump() would throw on a string holding invalid UTF-8,
        // while the error text is being built.
        return "string " + json_text(value);
    case json::value_t::array:
        return "sequence";
    case json::value_t::object:
        return "map";
    default:
        return "null";
    }
}

// For the number 5 where text is wanted: "invalid type: integer `5`, expected a borrowed string".
std::string invalid_type(const json& value, std::string_view expected) {
    return "invalid type: " + kind(value) + ", expected " + std::string(expected);
}

// The member, nullptr when it is missing; a failure for a bytes payload.
Result<const json*> find_member(const Request& request, std::string_view key) {
    const json* arguments = std::get_if<json>(&request.payload);
    if (arguments == nullptr) {
        return invalid_args(request, key,
                            "command " + request.command + " expected a value for key " +
                                std::string(key) + " but the IPC call used a bytes payload");
    }
    // A payload that is an array, a null or another plain value has no members, so each key counts
    // as missing instead of failing here.
    if (!arguments->is_object()) {
        return nullptr;
    }
    const auto it = arguments->find(key);
    return it == arguments->end() ? nullptr : &*it;
}

Result<const json*> require_member(const Request& request, std::string_view key) {
    auto member = find_member(request, key);
    // Only an absent key is caught here. A key present with the value null passes and is left to
    // the caller's type check, which reports it as "null".
    if (member && *member == nullptr) {
        return invalid_args(request, key,
                            "command " + request.command + " missing required key " +
                                std::string(key));
    }
    return member;
}

constexpr std::string_view kString = "a borrowed string";

} // namespace

namespace detail {

Result<const json*> required_member(const Request& request, std::string_view key) {
    return require_member(request, key);
}

tl::unexpected<Error> invalid_type(const Request& request, std::string_view key, const json& value,
                                   std::string_view expected) {
    // The qualifier is needed: inside detail, the unqualified name finds the function being
    // defined and hides the two-argument one.
    return invalid_args(request, key, orvix::invalid_type(value, expected));
}

tl::unexpected<Error> invalid_args(const Request& request, std::string_view key,
                                   std::string_view detail) {
    // Without the qualifier this would call itself without end.
    return orvix::invalid_args(request, key, detail);
}

} // namespace detail

// Takes a number stored as either signed or unsigned, as long as it lies in 0 to 4294967295.
// Floating point is refused even when whole, so 1.0 gives nullopt.
std::optional<std::uint32_t> as_u32(const json& value) {
    constexpr auto max = std::numeric_limits<std::uint32_t>::max();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= max) {
        return static_cast<std::uint32_t>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        value.get<std::int64_t>() <= max) {
        return static_cast<std::uint32_t>(value.get<std::int64_t>());
    }
    return std::nullopt;
}

Result<std::string> string_arg(const Request& request, std::string_view key) {
    return string_view_arg(request, key).map([](std::string_view text) {
        return std::string(text);
    });
}

// The view points into the string held by the request's payload, so it is valid only while that
// request lives and its payload is unchanged. string_arg makes a copy for callers that need the
// text longer.
Result<std::string_view> string_view_arg(const Request& request, std::string_view key) {
    auto member = require_member(request, key);
    if (!member) {
        return tl::unexpected(std::move(member.error()));
    }
    if (!(*member)->is_string()) {
        return invalid_args(request, key, invalid_type(**member, kString));
    }
    return std::string_view((*member)->get_ref<const std::string&>());
}

Result<std::optional<std::string>> optional_string_arg(const Request& request,
                                                       std::string_view key) {
    auto member = find_member(request, key);
    if (!member) {
        return tl::unexpected(std::move(member.error()));
    }
    // A missing key and an explicit null mean the same: no value. Another type is still an error.
    if (*member == nullptr || (*member)->is_null()) {
        return std::optional<std::string>();
    }
    if (!(*member)->is_string()) {
        return invalid_args(request, key, invalid_type(**member, kString));
    }
    return (*member)->get<std::string>();
}

Result<std::vector<std::string>> strings_arg(const Request& request, std::string_view key) {
    auto member = require_member(request, key);
    if (!member) {
        return tl::unexpected(std::move(member.error()));
    }
    if (!(*member)->is_array()) {
        return invalid_args(request, key, invalid_type(**member, "a sequence"));
    }
    std::vector<std::string> texts;
    texts.reserve((*member)->size());
    for (const json& item : **member) {
        // One item that is not a string fails the whole argument, and the error describes that
        // item, not the array. An empty array gives an empty vector.
        if (!item.is_string()) {
            return invalid_args(request, key, invalid_type(item, kString));
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

Result<std::uint32_t> u32_arg(const Request& request, std::string_view key) {
    auto member = require_member(request, key);
    if (!member) {
        return tl::unexpected(std::move(member.error()));
    }
    const json& value = **member;
    // Separates a wrong range from a wrong type: -1 gives "invalid value: integer `-1`, expected
    // u32", while 1.5 gives "invalid type: floating point `1.5`, expected u32".
    if (value.is_number_integer()) {
        if (const auto number = as_u32(value)) {
            return *number;
        }
        return invalid_args(request, key,
                            "invalid value: integer `" + value.dump() + "`, expected u32");
    }
    return invalid_args(request, key, invalid_type(value, "u32"));
}

Result<const nlohmann::json*> value_arg(const Request& request, std::string_view key) {
    // Static, so that the pointer returned for a missing key stays valid after the call. A default
    // json is null, so callers cannot tell a missing key from a null one.
    static const json missing;
    auto member = find_member(request, key);
    if (member && *member == nullptr) {
        return &missing;
    }
    return member;
}

} // namespace orvix
