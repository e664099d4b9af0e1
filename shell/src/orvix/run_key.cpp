/*
 * Draws 16 random bytes from the kernel and spells them in hexadecimal, or fails with the system's
 * error text.
 */
#include "orvix/run_key.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/random.h>

namespace orvix {

Result<std::string> make_run_key() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::string("no random source for the bridge key: ") +
                        std::strerror(errno));
        }
        filled += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (std::uint8_t b : bytes) {
        // High nibble first, and zeros are kept: byte 0x0a becomes "0a", so the length is fixed at
        // 32.
        key += kHex[b >> 4];
        key += kHex[b & 0xf];
    }
    return key;
}

} // namespace orvix
