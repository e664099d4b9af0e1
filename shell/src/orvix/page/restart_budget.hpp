#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace orvix {

// How often a crashed web process is started again: a page whose process keeps dying is
// not restarted in a loop. Allows `most` restarts within `window`.
class RestartBudget {
  public:
    using Clock = std::chrono::steady_clock;

    explicit RestartBudget(std::size_t most = 2, Clock::duration window = std::chrono::seconds(10))
        : most_(most), window_(window) {}

    // Counts one crash at `now`; true when the page may be started again.
    bool allow(Clock::time_point now) {
        while (!crashes_.empty() && now - crashes_.front() >= window_) {
            crashes_.pop_front();
        }
        crashes_.push_back(now);
        return crashes_.size() <= most_;
    }

  private:
    std::size_t most_;
    Clock::duration window_;
    std::deque<Clock::time_point> crashes_;
};

} // namespace orvix
