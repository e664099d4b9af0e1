/*
 * Turns a page message into a request, routes it to a handler and writes the reply text.
 * `parse_message` tries a strict fast reader first and falls back to a general JSON reader, which
 * produces the error messages. It only carries the key: the receiver has to compare it with
 * `key_matches` and fill in the labels and page address before calling `dispatch`, which relies on
 * them for the permission check. Handlers then read their arguments through the helpers at the
 * end, which return failures as values and leave answering to the handler.
 */
#include "orvix/ipc.hpp"

#include <array>
#include <limits>

namespace orvix {

namespace {

using nlohmann::json;

constexpr std::string_view kGroupPrefix = "plugin:";
constexpr std::string_view kChannelFetch = "plugin:__ORVIX_CHANNEL__|fetch";
constexpr std::string_view kKeyPlaceholder = "__ORVIX_KEY__";

// Texts from the page may hold anything; an invalid byte must not throw while answering.
std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- Wire format ----

tl::unexpected<Error> malformed(std::string_view what) {
    return fail("malformed command request: " + std::string(what));
}

// Built at compile time. Every byte outside the alphabet maps to -1, and that includes '=', so a
// padding sign in the middle of the text is rejected as an invalid character.
constexpr std::array<std::int8_t, 256> base64_table() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

// Standard padded base64, as the page's btoa writes it; nullopt for anything else.
std::optional<Bytes> decode_base64(std::string_view text) {
    static constexpr auto table = base64_table();
    // Padded base64 comes in groups of four characters. Empty text passes this test and decodes to
    // no bytes.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    // Counts at most two signs; a third '=' is treated as data and fails the table lookup.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const std::int8_t value = table[static_cast<unsigned char>(text[i])];
        if (value < 0) {
            return std::nullopt;
        }
        // Each character adds six bits, so four characters make the 24 bits that are written out
        // as three bytes, highest first.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (i % 4 == 3) {
            bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
            bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
            bytes.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
        }
    }
    // Two padding signs leave 12 bits for one byte, and the low four are dropped. "TQ==" gives 19
    // and 16, so bits is 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, the letter M.
    if (padding == 2) {
        bytes.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (padding == 1) {
        // One padding sign leaves 18 bits for two bytes, and the low two are dropped. "TWE=" gives
        // 79236: shifted by 10 it is 77, shifted by 2 and cut to a byte it is 97, which is "Ma".
        bytes.push_back(static_cast<std::uint8_t>(bits >> 10));
        bytes.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return bytes;
}

// An integer from 0 to 2^32 - 1, whether the JSON holds it as signed or unsigned.
std::optional<std::uint32_t> as_u32(const json& value) {
    constexpr auto max = std::numeric_limits<std::uint32_t>::max();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= max) {
        return static_cast<std::uint32_t>(value.get<std::uint64_t>());
    }
    // `is_number_integer` is also true for unsigned values, so one too large for the test above
    // gets here. It still fails: 4294967296 exceeds the maximum, and 18446744073709551615 reads as
    // -1. Floating point numbers are refused even when whole.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        value.get<std::int64_t>() <= max) {
        return static_cast<std::uint32_t>(value.get<std::int64_t>());
    }
    return std::nullopt;
}

// ---- Arguments ----

tl::unexpected<Error> invalid_args(const Request& request, std::string_view key,
                                   std::string_view detail) {
    // For a group command `request.command` is already the part after the bar, so "plugin:a|title"
    // is reported as `title`.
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
        // Goes through the tolerant `dump`, since a string may contain invalid UTF-8, on which the
        // plain `value.dump()` throws. Numbers and booleans cannot.
        return "string " + dump(value);
    case json::value_t::array:
        return "sequence";
    case json::value_t::object:
        return "map";
    default:
        return "null";
    }
}

std::string invalid_type(const json& value, std::string_view expected) {
    return "invalid type: " + kind(value) + ", expected " + std::string(expected);
}

// The member, nullptr when it is missing; a failure for a bytes payload.
Result<const json*> find_member(const Request& request, std::string_view key) {
    // The returned pointer points into the request's payload and is valid only while that payload
    // is left unchanged.
    const json* arguments = std::get_if<json>(&request.payload);
    if (arguments == nullptr) {
        return invalid_args(request, key,
                            "command " + request.command + " expected a value for key " +
                                std::string(key) + " but the IPC call used a bytes payload");
    }
    // Arguments that are not an object, such as null or an array, count as having no members, so
    // optional arguments are simply absent.
    if (!arguments->is_object()) {
        return nullptr;
    }
    const auto it = arguments->find(key);
    return it == arguments->end() ? nullptr : &*it;
}

Result<const json*> require_member(const Request& request, std::string_view key) {
    auto member = find_member(request, key);
    // Only a missing member fails here. A member that is present with the value null passes and is
    // then refused by the caller's type check as "invalid type: null".
    if (member && *member == nullptr) {
        return invalid_args(request, key,
                            "command " + request.command + " missing required key " +
                                std::string(key));
    }
    return member;
}

constexpr std::string_view kString = "a borrowed string";

// The envelope exactly as the page's transport writes it:
//   {"cmd":"…","callback":N,"error":N,"key":"…","payload":…}
// read field by field, so only the payload goes through the JSON parser. Anything else
// (escapes in the name, bytes, headers, another order) is left to the general reader.
std::optional<ParsedMessage> parse_envelope(std::string_view text) {
    // `text` is this function's own view, and each successful step cuts what it has read from the
    // front. The caller's view stays whole for the general reader.
    const auto take = [&text](std::string_view expected) {
        if (!text.starts_with(expected))
            return false;
        text.remove_prefix(expected.size());
        return true;
    };
    const auto plain_string = [&text](std::string& out) {
        // Stopping at the first quote is enough: if that quote were escaped, the backslash before
        // it would be in `value` and cause a refusal.
        const auto end = text.find('"');
        if (end == std::string_view::npos)
            return false;
        const std::string_view value = text.substr(0, end);
        for (const char c : value)
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20)
                return false;
        out.assign(value);
        text.remove_prefix(end + 1);
        return true;
    };
    const auto number = [&text](std::uint32_t& out) {
        std::uint64_t value = 0;
        std::size_t digits = 0;
        // Reading stops after 11 digits, so `value` cannot overflow 64 bits, and an eleventh digit
        // is enough to refuse the number.
        while (digits < text.size() && digits < 11 && text[digits] >= '0' && text[digits] <= '9')
            value = value * 10 + static_cast<std::uint64_t>(text[digits++] - '0');
        // JSON forbids leading zeros, so "07" is refused but "0" is accepted. 4294967295 is the
        // largest value that passes.
        if (digits == 0 || digits > 10 || value > 0xffffffffu || (digits > 1 && text[0] == '0'))
            return false;
        out = static_cast<std::uint32_t>(value);
        text.remove_prefix(digits);
        return true;
    };
    ParsedMessage parsed;
    // The steps run from left to right and stop at the first mismatch, so their order is the order
    // of the fields in the text.
    if (!take(R"({"cmd":")") || !plain_string(parsed.request.command) || !take(R"(,"callback":)") ||
        !number(parsed.callback) || !take(R"(,"error":)") || !number(parsed.error) ||
        !take(R"(,"key":")") || !plain_string(parsed.key) || !take(R"(,"payload":)") ||
        !text.ends_with('}'))
        return std::nullopt;
    // What remains, less the closing brace, must be exactly one JSON value. With `{},"headers":{}`
    // left over the parse fails, and the message goes to the general reader instead of losing its
    // headers.
    json payload = json::parse(text.substr(0, text.size() - 1), nullptr, false);
    if (payload.is_discarded())
        return std::nullopt;
    parsed.request.payload = std::move(payload);
    return parsed;
}

} // namespace

Result<ParsedMessage> parse_message(std::string_view text) {
    if (auto parsed = parse_envelope(text))
        return *std::move(parsed);
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    json message = json::parse(text, nullptr, false);
    if (message.is_discarded()) {
        return malformed("not JSON text");
    }
    if (!message.is_object()) {
        return malformed("not a JSON object");
    }
    ParsedMessage parsed;

    const auto command = message.find("cmd");
    if (command == message.end() || !command->is_string()) {
        return malformed("`cmd` must be a string");
    }
    // The strings and the payload are moved out of `message`, which is local and not read again
    // for those fields.
    parsed.request.command = std::move(command->get_ref<std::string&>());

    for (auto [name, id] :
         {std::pair{"callback", &parsed.callback}, std::pair{"error", &parsed.error}}) {
        const auto field = message.find(name);
        const auto value = field == message.end() ? std::nullopt : as_u32(*field);
        if (!value) {
            return malformed("`" + std::string(name) + "` must be an unsigned 32-bit integer");
        }
        *id = *value;
    }

    // The key may be missing. It then stays empty, and `key_matches` refuses an empty key whatever
    // is expected.
    if (const auto key = message.find("key"); key != message.end()) {
        if (!key->is_string()) {
            return malformed("`key` must be a string");
        }
        parsed.key = std::move(key->get_ref<std::string&>());
    }

    const auto payload = message.find("payload");
    const auto bytes = message.find("bytes");
    // True when both are missing or both are present. A `payload` of null counts as present.
    if ((payload == message.end()) == (bytes == message.end())) {
        return malformed("exactly one of `payload` and `bytes` is required");
    }
    if (payload != message.end()) {
        parsed.request.payload = std::move(*payload);
    } else {
        auto decoded =
            bytes->is_string() ? decode_base64(bytes->get_ref<const std::string&>()) : std::nullopt;
        if (!decoded) {
            return malformed("`bytes` must be base64 text");
        }
        parsed.request.payload = std::move(*decoded);
    }

    if (const auto headers = message.find("headers"); headers != message.end()) {
        if (!headers->is_object()) {
            return malformed("`headers` must be an object of strings");
        }
        for (auto& [name, value] : headers->items()) {
            if (!value.is_string()) {
                return malformed("`headers` must be an object of strings");
            }
            // Names are stored as received; nothing here changes them to lower case.
            parsed.request.headers.emplace(name, std::move(value.get_ref<std::string&>()));
        }
    }
    return parsed;
}

std::string encode_reply(const Reply& reply) {
    std::string text = reply.ok ? R"({"ok":true,"value":)" : R"({"ok":false,"value":)";
    // Only the value is serialized, the wrapper being fixed text: `success(nullptr)` becomes
    // {"ok":true,"value":null}.
    text += dump(reply.value);
    text += '}';
    return text;
}

bool key_matches(std::string_view expected, std::string_view received) {
    // The test for an empty expected key comes first in importance: without it, a run with no key
    // would accept messages that carry none. Different lengths return early, so the time taken can
    // depend on the length but not on the content.
    if (expected.empty() || expected.size() != received.size()) {
        return false;
    }
    // No early exit: every byte is compared whatever the first difference is.
    unsigned difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Equal bytes XOR to 0 and any differing bit stays set: "ab" against "ac" leaves 0x62 ^
        // 0x63 = 1, so the result is false.
        difference |=
            static_cast<unsigned char>(expected[i]) ^ static_cast<unsigned char>(received[i]);
    }
    return difference == 0;
}

std::string wrong_key_report() {
    return "orvix: refused a command request with a missing or wrong key\n";
}

Reply wrong_key_reply() {
    return failure("command request refused: missing or wrong key");
}

std::string with_invoke_key(std::string_view transport_script, std::string_view key) {
    // The JSON form brings its own quotes and escapes, so the placeholder must stand in the script
    // without quotes around it.
    const std::string literal = dump(json(key));
    std::string script;
    std::size_t from = 0;
    // Replaces every occurrence. The search goes on in the original script behind the placeholder,
    // so inserted text is never searched again, and a script without a placeholder comes back
    // unchanged.
    for (std::size_t at;
         (at = transport_script.find(kKeyPlaceholder, from)) != std::string_view::npos;
         from = at + kKeyPlaceholder.size()) {
        script.append(transport_script.substr(from, at - from)).append(literal);
    }
    return script.append(transport_script.substr(from));
}

void dispatch(const PermissionSet& acl, const HandlerMap& groups, const Handler& app,
              Request request, const Responder& respond) {
    // A copy is needed: `request.command` is overwritten further down and a handler may change it,
    // while the views cut from `full` are still used for the last error message.
    const std::string full = request.command;
    const bool group_command = full.starts_with(kGroupPrefix);

    // Bare application commands skip the check when there is no application manifest. The exempt
    // channel command skips only the check and still needs a registered group handler below.
    if ((group_command || acl.has_app_manifest) && full != kChannelFetch) {
        std::optional<std::string_view> remote_url;
        if (request.remote_url) {
            remote_url = *request.remote_url;
        }
        request.grants =
            check_access(acl, AccessRequest{full, request.window, request.webview, remote_url});
        // An empty grant list means refusal. This comes before the handler lookup, so a command
        // that is neither allowed nor known gets the permission message.
        if (request.grants.empty()) {
            respond(failure("Command " + full + " not allowed by ACL"));
            return;
        }
    }

    if (!group_command) {
        // An empty `app` is tested first, because calling an empty std::function throws. A handler
        // that returns false has not answered, so the answer is given here.
        if (!app || !app(request, respond)) {
            respond(failure("Command " + full + " not found"));
        }
        return;
    }

    // "plugin:" + group + "|" + command; pieces after a second bar are ignored.
    const std::string_view rest = std::string_view(full).substr(kGroupPrefix.size());
    // For "plugin:a|b|c" the rest is "a|b|c" and bar is 1, giving group "a" and command "b".
    // Without a bar the whole rest is the group name and the command stays empty.
    const std::size_t bar = rest.find('|');
    const std::string_view group_name = rest.substr(0, bar);
    std::string_view command;
    if (bar != std::string_view::npos) {
        command = rest.substr(bar + 1);
        command = command.substr(0, command.find('|'));
    }

    const auto group = groups.find(group_name);
    // A group registered with an empty handler is treated like one that is missing.
    if (group == groups.end() || !group->second) {
        respond(failure("plugin " + std::string(group_name) + " not found"));
        return;
    }
    request.command = command;
    if (!group->second(request, respond)) {
        respond(failure("Command " + std::string(command) + " not found"));
    }
}

Result<std::string> string_arg(const Request& request, std::string_view key) {
    auto member = require_member(request, key);
    if (!member) {
        return tl::unexpected(std::move(member.error()));
    }
    if (!(*member)->is_string()) {
        return invalid_args(request, key, invalid_type(**member, kString));
    }
    return (*member)->get<std::string>();
}

Result<std::optional<std::string>> optional_string_arg(const Request& request,
                                                       std::string_view key) {
    auto member = find_member(request, key);
    if (!member) {
        return tl::unexpected(std::move(member.error()));
    }
    // Missing and null both mean absent, while an empty string is returned as a present value.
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
    // One item that is not a string fails the whole argument, and the message describes that item.
    // An empty array gives an empty list.
    for (const json& item : **member) {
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

Result<nlohmann::json> value_arg(const Request& request, std::string_view key) {
    auto member = find_member(request, key);
    if (!member) {
        return tl::unexpected(std::move(member.error()));
    }
    // Returns a copy, so the result does not depend on the request. A caller cannot tell a missing
    // member from an explicit null.
    return *member == nullptr ? json() : **member;
}

} // namespace orvix
