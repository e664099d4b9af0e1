/*
 * Turns one message text from the page into a ParsedMessage, or into an error that says what is
 * malformed. parse_message first tries read_envelope, which matches the fixed layout piece by
 * piece and hands only the payload to read_json. When that gives nullopt, read_message starts
 * again from the untouched text, parses it whole and looks the fields up by name, so the error
 * wording comes from there alone. Both run unreadable before read_json, which bounds the nesting
 * before anything recursive sees the text.
 */
#include "orvix/wire/wire.hpp"

#include "orvix/args.hpp"
#include "orvix/serving/utf8.hpp"
#include "orvix/wire/json_reader.hpp"
#include "orvix/wire/json_text.hpp"

#include <array>

namespace orvix {
namespace {

using nlohmann::json;

tl::unexpected<Error> malformed(std::string_view what) {
    return fail("malformed command request: " + std::string(what));
}

// Maps a byte to its six-bit value, and to -1 outside the alphabet: 'A' gives 0, '/' gives 63. '='
// is -1 too, so padding anywhere but in the last two places is refused by the decoding loop.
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
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // At most two '=' count as padding. The size check keeps an empty text, which decodes to no
    // bytes, from being read before its start.
    std::size_t padding = 0;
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
        // Four characters gather 24 bits, written out as three bytes from the top; the casts keep
        // the low eight bits of each shift.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (i % 4 == 3) {
            bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
            bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
            bytes.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
        }
    }
    // A padded last group leaves its bits unwritten after the loop. "TQ==" leaves 12 bits, 19 * 64
    // + 16 = 1232, and 1232 >> 4 is 77, 'M'. "TWE=" leaves 18 bits, from which the shifts by 10
    // and 2 take 'M' and 'a'.
    if (padding == 2) {
        bytes.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (padding == 1) {
        bytes.push_back(static_cast<std::uint8_t>(bits >> 10));
        bytes.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return bytes;
}

// What the JSON parser must never be given, found in one pass that honours strings and their
// escapes and calls nothing recursive: a NUL byte (never valid in JSON text, and the parser
// takes it for the end of the input, ignoring whatever follows) and arrays or objects nested
// deeper than `limit`.
std::optional<std::string> unreadable(std::string_view text, std::size_t limit) {
    if (text.find('\0') != std::string_view::npos) {
        return "not JSON text";
    }
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Inside a string this jumps to the next quote, backslash or control character. A string
        // that never ends stops the scan without a finding, and the JSON parser refuses it.
        if (in_string && (i = plain_json_run(text, i)) >= text.size()) {
            break;
        }
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i; // the escaped character cannot end the string
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                // Names the limit for arguments whatever `limit` is: read_message passes one more
                // for the message's own object, which the sender does not count.
                return "nested deeper than " + std::to_string(kMaxArgumentDepth) + " levels";
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Only reached above zero, since a stray closing bracket would otherwise wrap the
            // unsigned depth round to a huge value.
            --depth;
        }
    }
    return std::nullopt;
}

bool valid_utf8(std::string_view text) {
    return is_utf8(text);
}

} // namespace

// The envelope exactly as the page's transport writes it:
//   {"key":"…","url":"…","cmd":"…","callback":N,"error":N,"payload":…}
// Anything else (escapes in the name, bytes, headers, another order) is left to the general
// reader, and so is anything that reader would refuse.
std::optional<ParsedMessage> read_envelope(std::string_view text) {
    // Consumes the expected text from the front of the local view, or leaves the view as it is.
    const auto take = [&text](std::string_view expected) {
        if (!text.starts_with(expected)) {
            return false;
        }
        text.remove_prefix(expected.size());
        return true;
    };
    const auto plain_string = [&text](std::string& out) {
        // The opening quote was consumed by the preceding take. An escaped quote would end the
        // value too early here, but the backslash before it then fails the check below.
        const auto end = text.find('"');
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view value = text.substr(0, end);
        for (const char c : value) {
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
        }
        if (!valid_utf8(value)) {
            return false;
        }
        out.assign(value);
        text.remove_prefix(end + 1);
        return true;
    };
    // An unsigned 32-bit integer in JSON's spelling: 4294967295 passes, 4294967296 and 07 do not.
    // Stopping at 11 digits keeps the sum well within 64 bits while still showing that a number is
    // too long.
    const auto number = [&text](std::uint32_t& out) {
        std::uint64_t value = 0;
        std::size_t digits = 0;
        while (digits < text.size() && digits < 11 && text[digits] >= '0' && text[digits] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(text[digits++] - '0');
        }
        if (digits == 0 || digits > 10 || value > 0xffffffffu || (digits > 1 && text[0] == '0')) {
            return false;
        }
        out = static_cast<std::uint32_t>(value);
        text.remove_prefix(digits);
        return true;
    };
    ParsedMessage parsed;
    if (!take(R"({"key":")") || !plain_string(parsed.key) || !take(R"(,"url":")") ||
        !plain_string(parsed.document) || !take(R"(,"cmd":")") ||
        !plain_string(parsed.request.command) || !take(R"(,"callback":)") ||
        !number(parsed.callback) || !take(R"(,"error":)") || !number(parsed.error) ||
        !take(R"(,"payload":)") || !text.ends_with('}')) {
        return std::nullopt;
    }
    // Drops the message's closing brace. If more fields follow the payload, they remain in this
    // text, read_json refuses it as more than one value, and the general reader takes over.
    const std::string_view payload_text = text.substr(0, text.size() - 1);
    // The parser skips a byte order mark at the start of its input; inside a message it is
    // an error.
    if (payload_text.starts_with("\xEF\xBB\xBF") || unreadable(payload_text, kMaxArgumentDepth)) {
        return std::nullopt;
    }
    auto payload = read_json(payload_text);
    if (!payload) {
        return std::nullopt;
    }
    parsed.request.payload = *std::move(payload);
    return parsed;
}

Result<ParsedMessage> parse_message(std::string_view text) {
    if (auto parsed = read_envelope(text)) {
        return *std::move(parsed);
    }
    return read_message(text);
}

Result<ParsedMessage> read_message(std::string_view text) {
    // The message's own object is one level above the arguments.
    if (const auto problem = unreadable(text, kMaxArgumentDepth + 1)) {
        return malformed(*problem);
    }
    auto read = read_json(text);
    if (!read) {
        return malformed("not JSON text");
    }
    json& message = *read;
    if (!message.is_object()) {
        return malformed("not a JSON object");
    }
    ParsedMessage parsed;

    const auto command = message.find("cmd");
    if (command == message.end() || !command->is_string()) {
        return malformed("`cmd` must be a string");
    }
    parsed.request.command = std::move(command->get_ref<std::string&>());

    // The pairs hold pointers, so writing through `id` fills `parsed` even though each pair is a
    // copy.
    for (auto [name, id] :
         {std::pair{"callback", &parsed.callback}, std::pair{"error", &parsed.error}}) {
        const auto field = message.find(name);
        const auto value = field == message.end() ? std::nullopt : as_u32(*field);
        if (!value) {
            return malformed("`" + std::string(name) + "` must be an unsigned 32-bit integer");
        }
        *id = *value;
    }

    if (const auto key = message.find("key"); key != message.end()) {
        if (!key->is_string()) {
            return malformed("`key` must be a string");
        }
        parsed.key = std::move(key->get_ref<std::string&>());
    }
    if (const auto url = message.find("url"); url != message.end()) {
        if (!url->is_string()) {
            return malformed("`url` must be a string");
        }
        parsed.document = std::move(url->get_ref<std::string&>());
    }

    const auto payload = message.find("payload");
    const auto bytes = message.find("bytes");
    // The two sides are equal when both fields are missing or both are present, and either case is
    // refused.
    if ((payload == message.end()) == (bytes == message.end())) {
        return malformed("exactly one of `payload` and `bytes` is required");
    }
    if (payload != message.end()) {
        parsed.request.payload = std::move(*payload);
    } else {
        // A value that is not a string becomes nullopt like undecodable text, so both get the same
        // error.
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
            parsed.request.headers.emplace(name, std::move(value.get_ref<std::string&>()));
        }
    }
    return parsed;
}

} // namespace orvix
