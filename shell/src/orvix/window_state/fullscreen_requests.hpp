#pragma once

#include <chrono>
#include <optional>

namespace orvix {

// Full-screen requests, made one at a time. A window manager asked again before the window
// has drawn itself as the first request made it may lose the window's size (a compositor
// asked to leave full screen right after it had told the window to fill the screen left it at
// that size), so a request made while another is on its way is held, and made once the
// window's state shows the first done and the window has had a moment to draw itself so, or
// after the longest wait; the last one asked wins. Main thread only.
class FullscreenRequests {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kShortestGap = std::chrono::milliseconds(300);
    static constexpr Clock::duration kLongestWait = std::chrono::seconds(2);

    // Asks for `wanted`, the window being full screen or not as `actual` says: whether to make
    // the request now (false: it is held).
    bool ask(bool wanted, bool actual, Clock::time_point now) {
        if (on_its_way(actual, now)) {
            next_ = wanted;
            return false;
        }
        next_.reset();
        asked_ = wanted;
        since_ = now;
        return true;
    }

    // The request held, to be made now that the one before is done; none while that is still
    // on its way, or when the window already is as the held one asks.
    std::optional<bool> due(bool actual, Clock::time_point now) {
        if (!next_ || on_its_way(actual, now)) {
            return std::nullopt;
        }
        const bool wanted = *next_;
        next_.reset();
        if (wanted == actual) {
            asked_.reset();
            return std::nullopt;
        }
        asked_ = wanted;
        since_ = now;
        return wanted;
    }

    bool holding() const { return next_.has_value(); }

    // Whether the window will be full screen once what was asked is done: a toggle decided
    // from this (F11 pressed twice in quick succession) never asks for the same state twice.
    bool expected(bool actual, Clock::time_point now) const {
        if (next_) {
            return *next_;
        }
        return on_its_way(actual, now) ? *asked_ : actual;
    }

  private:
    bool on_its_way(bool actual, Clock::time_point now) const {
        if (!asked_ || now - since_ >= kLongestWait) {
            return false;
        }
        return *asked_ != actual || now - since_ < kShortestGap;
    }

    std::optional<bool> asked_;
    Clock::time_point since_;
    std::optional<bool> next_;
};

} // namespace orvix
