/*
 * Keeps the app's event callbacks in a locked list and, on hear, takes a snapshot of the matching
 * ids before calling them one by one.
 */
#include "orvix/command_groups/native_listeners.hpp"

#include <algorithm>

namespace orvix {

ListenerId NativeListeners::add(std::string_view event, std::function<void(const Event&)> heard) {
    const std::lock_guard lock(mutex_);
    const ListenerId id = ++last_id_;
    listeners_.push_back(Listener{id, std::string(event), std::move(heard)});
    return id;
}

void NativeListeners::remove(ListenerId id) {
    const std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
}

void NativeListeners::hear(const Event& event) const {
    std::vector<ListenerId> ids;
    {
        const std::lock_guard lock(mutex_);
        for (const Listener& listener : listeners_) {
            if (listener.event == event.name) {
                ids.push_back(listener.id);
            }
        }
    }
    // Called without the lock held, each looked up again: a listener may add or remove one.
    for (const ListenerId id : ids) {
        // A copy, so the callback stays alive while it runs even if it removes itself from the
        // list. A listener added during the calls is not in the snapshot and first hears the next
        // event.
        std::function<void(const Event&)> heard;
        {
            const std::lock_guard lock(mutex_);
            const auto at = std::ranges::find(listeners_, id, &Listener::id);
            if (at == listeners_.end()) {
                continue;
            }
            heard = at->heard;
        }
        heard(event);
    }
}

} // namespace orvix
