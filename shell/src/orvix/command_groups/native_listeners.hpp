#pragma once

// The app's own listeners of events, beside the pages' (EventRegistry). Safe to use from any
// thread; they are called on the thread that calls hear(), the main thread.

#include "orvix/running_app.hpp"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

class NativeListeners {
  public:
    ListenerId add(std::string_view event, std::function<void(const Event&)> heard);
    void remove(ListenerId id);
    // Calls each listener of the event, in the order they were added. A listener removed
    // while others are called (by one of them, or by another thread) is not called after.
    void hear(const Event& event) const;

  private:
    struct Listener {
        ListenerId id;
        std::string event;
        std::function<void(const Event&)> heard;
    };
    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
    ListenerId last_id_ = 0;
};

} // namespace orvix
