// libFuzzer target: the JSON reader of the messages reads what the JSON library reads, and
// the two readers of page messages agree. Whatever the envelope reader
// takes, the general reader takes with the same fields; the input is tried as it is and as
// the pieces of an envelope in the transport's own shape, so that the envelope reader is
// reached as often as the general one.

#include "orvix/wire/json_reader.hpp"
#include "orvix/wire/wire.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// The JSON reader of the messages takes what the JSON library takes, with the same value.
void reads_as_the_library(std::string_view text) {
    // Both readers nest; the messages' readers refuse deep nesting and NUL bytes beforehand.
    const auto levels =
        std::count(text.begin(), text.end(), '[') + std::count(text.begin(), text.end(), '{');
    if (levels > 128 || text.find('\0') != std::string_view::npos) {
        return;
    }
    const nlohmann::json library = nlohmann::json::parse(text, nullptr, false);
    const auto read = orvix::read_json(text);
    check(read.has_value() == !library.is_discarded());
    check(!read || *read == library);
}

void agree(std::string_view text) {
    const auto fast = orvix::read_envelope(text);
    const auto general = orvix::read_message(text);
    const auto either = orvix::parse_message(text);
    check(either.has_value() == general.has_value());
    if (!general) {
        check(!fast);
        check(either.error().message == general.error().message);
        return;
    }
    if (!fast) {
        return;
    }
    check(fast->request.command == general->request.command);
    check(fast->key == general->key);
    check(fast->callback == general->callback);
    check(fast->error == general->error);
    check(fast->request.payload == general->request.payload);
    check(general->request.headers.empty());
}

// The input split at 0x01 bytes: key, command, callback, error, payload.
std::string as_envelope(std::string_view data) {
    static constexpr std::string_view kFields[] = {
        R"({"key":")", R"(","cmd":")", R"(","callback":)", R"(,"error":)", R"(,"payload":)"};
    std::string text;
    for (const std::string_view field : kFields) {
        const std::size_t end = data.find('\x01');
        text.append(field).append(data.substr(0, end));
        data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    }
    return text.append(data).append("}");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    reads_as_the_library(input);
    agree(input);
    agree(as_envelope(input));
    return 0;
}
