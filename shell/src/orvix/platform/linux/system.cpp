#include "orvix/platform/system.hpp"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/random.h>
#include <unistd.h>

namespace orvix::platform {

Result<void> random_bytes(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t n = getrandom(out.data() + filled, out.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(std::strerror(errno));
        }
        filled += static_cast<std::size_t>(n);
    }
    return {};
}

void name_current_thread(std::string_view name) {
    // Linux keeps 15 bytes of a thread name.
    pthread_setname_np(pthread_self(), std::string(name.substr(0, 15)).c_str());
}

void close_descriptors_from(int first) {
    if (close_range(static_cast<unsigned>(first), ~0U, 0) == 0) {
        return;
    }
    // A kernel without the call (before 5.9): each descriptor up to the process's limit.
    const long limit = sysconf(_SC_OPEN_MAX);
    for (long descriptor = first; descriptor < limit; ++descriptor) {
        close(static_cast<int>(descriptor));
    }
}

TitleBarDoubleClick title_bar_double_click() {
    return TitleBarDoubleClick::toggle_maximize; // a page's title bar is not the desktop's
}

} // namespace orvix::platform
