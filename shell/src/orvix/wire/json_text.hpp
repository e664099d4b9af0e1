#pragma once

#include "orvix/serving/utf8.hpp"

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orvix {

// Where the first byte from `at` on that a JSON string cannot hold as it is (a control
// character, a quote, a backslash) stands, or the text's size. Long texts are mostly plain,
// so they are looked at eight bytes at a time.
inline std::size_t plain_json_run(std::string_view text, std::size_t at) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    const auto has_zero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    for (std::uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
        std::memcpy(&word, text.data() + at, sizeof word);
        // Bytes below 0x20 (those with the high bit set are not), quotes, backslashes.
        if ((((word - kOnes * 0x20) & ~word & kHighs) | has_zero(word ^ (kOnes * '"')) |
             has_zero(word ^ (kOnes * '\\'))) != 0) {
            break;
        }
    }
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 || c == '"' || c == '\\') {
            break;
        }
        ++at;
    }
    return at;
}

// Appends the JSON text of a value to `out`, written straight into it. Texts from the page
// may hold any bytes: invalid UTF-8 becomes U+FFFD instead of throwing while an answer is
// written.
inline void append_json_text(std::string& out, const nlohmann::json& value) {
    if (value.is_string()) { // a long answer is mostly one plain text: copied as it is
        const auto& text = value.get_ref<const std::string&>();
        if (plain_json_run(text, 0) == text.size() && is_utf8(text)) {
            out.append(1, '"').append(text).append(1, '"');
            return;
        }
    }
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
