// libFuzzer target: the two readers of page messages agree. Whatever the envelope reader
// takes, the general reader takes with the same fields; the input is tried as it is and as
// the pieces of an envelope in the transport's own shape, so that the envelope reader is
// reached as often as the general one.

#include "orvix/wire.hpp"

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

// The input split at 0x01 bytes: command, callback, error, key, payload.
std::string as_envelope(std::string_view data) {
    static constexpr std::string_view kFields[] = {
        R"({"cmd":")", R"(","callback":)", R"(,"error":)", R"(,"key":")", R"(","payload":)"};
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
    agree(input);
    agree(as_envelope(input));
    return 0;
}
