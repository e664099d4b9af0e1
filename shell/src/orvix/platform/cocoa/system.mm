#include "orvix/platform/system.hpp"

#include <cstdlib>
#include <pthread.h>
#include <string>
#include <unistd.h>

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

void close_descriptors_from(int first) {
    // macOS has no call for a range: each possible descriptor is closed in turn.
    const int most = getdtablesize();
    for (int descriptor = first; descriptor < most; ++descriptor) {
        close(descriptor);
    }
}

} // namespace orvix::platform
