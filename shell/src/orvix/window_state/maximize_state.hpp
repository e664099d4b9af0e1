#pragma once

namespace orvix {

// Whether a window should be maximized, as the shell last asked, reconciled with what the
// toolkit reports. The toolkit's own flag lags a request until the window manager has
// acted, so a toggle decided from it can go the wrong way; a toggle decided from this never
// drifts: any even number of toggles ends where it started. Main thread only.
class MaximizeState {
  public:
    explicit MaximizeState(bool maximized) : wanted_(maximized) {}

    // Flips the wanted state and returns it: what to ask the toolkit for now.
    bool toggle() {
        wanted_ = !wanted_;
        pending_ = true;
        return wanted_;
    }

    // Asks for a state outright (maximize, unmaximize) and returns it.
    bool ask(bool maximized) {
        wanted_ = maximized;
        pending_ = true;
        return wanted_;
    }

    // The toolkit reports the window's state. While a request is on its way, a report that
    // differs from it is stale; otherwise the report wins (the window manager, or the user
    // through it, may maximize or restore the window on its own).
    void reported(bool maximized) {
        if (!pending_) {
            wanted_ = maximized;
        } else if (maximized == wanted_) {
            pending_ = false;
        }
    }

    bool wanted() const { return wanted_; }

  private:
    bool wanted_;
    bool pending_ = false;
};

} // namespace orvix
