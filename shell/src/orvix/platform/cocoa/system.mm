#include "orvix/platform/system.hpp"

#include <cstdlib>
#include <pthread.h>
#include <string>

namespace orvix::platform {

Result<void> random_bytes(std::span<std::uint8_t> out) {
    // The system's generator: it cannot fail and needs no file descriptor.
    arc4random_buf(out.data(), out.size());
    return {};
}

void name_current_thread(std::string_view name) {
    // macOS names only the calling thread, and keeps 63 bytes of the name.
    pthread_setname_np(std::string(name.substr(0, 63)).c_str());
}

} // namespace orvix::platform
