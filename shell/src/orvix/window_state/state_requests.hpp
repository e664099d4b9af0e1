#pragma once

#include <chrono>

namespace orvix {

// The maximize, restore and full-screen requests the window manager has not answered yet. It
// answers each one by rewriting the window's state (on X11 its state property, on Wayland a
// configure event), also when the request changes nothing; until the last is answered, the state
// the toolkit holds may be one a later answer undoes. A slow window manager may take longer than
// any quiet spell, so the answers are counted; one that never answers is waited for only so
// long. Main thread only.
class StateRequests {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kLongestWait = std::chrono::seconds(2);

    void requested(Clock::time_point now) {
        ++unanswered_;
        last_request_ = now;
    }

    void answered() {
        if (unanswered_ > 0) {
            --unanswered_;
        }
    }

    // Whether a request is still on its way; a look that changes nothing.
    bool waiting(Clock::time_point now) const {
        return unanswered_ > 0 && now - last_request_ < kLongestWait;
    }

    // Whether the window's state as the toolkit holds it is the window manager's last word.
    bool settled(Clock::time_point now) {
        if (waiting(now)) {
            return false;
        }
        unanswered_ = 0;
        return true;
    }

  private:
    int unanswered_ = 0;
    Clock::time_point last_request_;
};

} // namespace orvix
