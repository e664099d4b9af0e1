#pragma once

// Toolkit calls belong on the main thread: the thread that opened the event loop. Checked
// in debug builds.

#include <cassert>
#include <thread>

namespace orvix::platform::linux_desktop {

inline std::thread::id& main_thread_id() {
    static std::thread::id id;
    return id;
}

inline bool on_main_thread() {
    return std::this_thread::get_id() == main_thread_id();
}

} // namespace orvix::platform::linux_desktop

#define ORVIX_ASSERT_MAIN_THREAD() assert(::orvix::platform::linux_desktop::on_main_thread())
