/*
 * Makes the run's key and checks messages against it. The text a message must begin with is the
 * fixed opening, the key and a closing quote; key_leads checks those three parts in place, with
 * key_matches for the key itself.
 */
#include "orvix/bridge/run_key.hpp"

#include "orvix/platform/system.hpp"

#include <array>
#include <cstdint>

namespace orvix {

Result<std::string> make_run_key() {
    std::array<std::uint8_t, 16> bytes{};
    if (auto filled = platform::random_bytes(bytes); !filled) {
        return fail("no random source for the bridge key: " + filled.error().message);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    key.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        // High half first: the byte 0xa7 becomes "a7".
        key += kHex[b >> 4];
        key += kHex[b & 0xf];
    }
    return key;
}

bool key_matches(std::string_view expected, std::string_view received) {
    if (expected.empty() || expected.size() != received.size()) {
        return false;
    }
    // No early exit: every byte is compared whatever the first difference is.
    unsigned difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |=
            static_cast<unsigned char>(expected[i]) ^ static_cast<unsigned char>(received[i]);
    }
    return difference == 0;
}

namespace {
constexpr std::string_view kLeadOpen = R"({"key":")";
} // namespace

std::string key_lead(std::string_view key) {
    return std::string(kLeadOpen) + std::string(key) + '"';
}

bool key_leads(std::string_view key, std::string_view text) {
    // The 1 is the closing quote. With a key of 32 digits, 8 + 32 + 1 = 41 characters are needed,
    // which also keeps the reads below in range.
    if (text.size() < kLeadOpen.size() + key.size() + 1) {
        return false;
    }
    // Both results are computed before they are combined, so the key is compared even when the
    // opening differs.
    const bool open = text.starts_with(kLeadOpen);
    const bool matches = key_matches(key, text.substr(kLeadOpen.size(), key.size()));
    return open && matches && text[kLeadOpen.size() + key.size()] == '"';
}

std::string wrong_key_report() {
    return "orvix: refused a command request with a missing or wrong key\n";
}

Reply wrong_key_reply() {
    return failure("command request refused: missing or wrong key");
}

} // namespace orvix
