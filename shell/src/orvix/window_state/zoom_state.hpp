#pragma once

#include <optional>

namespace orvix {

// Where a window is and how big, in the toolkit's own units.
struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
};

// A window's maximized state, kept by the backend where the toolkit keeps none: AppKit's
// zoomed flag stays false for a window without a title bar. Zoomed is the screen's free area
// (its visible frame); restoring goes back to the frame the window had before zooming. Main
// thread only.
class ZoomState {
  public:
    explicit ZoomState(bool zoomed = false) : zoomed_(zoomed) {}

    bool zoomed() const { return zoomed_; }

    // The frame that puts the window in the state asked for, or nothing when it is in that
    // state already.
    std::optional<Frame> request(bool zoomed, const Frame& current, const Frame& visible) {
        if (zoomed == zoomed_) {
            return std::nullopt;
        }
        zoomed_ = zoomed;
        if (zoomed) {
            saved_ = current;
            return visible;
        }
        // A window that starts zoomed has no earlier frame: it stays where it is.
        return saved_.value_or(current);
    }

    // The user moved or resized the window: a zoomed window is zoomed no more, and the next
    // request zooms it again from where it is. True when the state changed.
    bool reshaped_by_user() {
        const bool was = zoomed_;
        zoomed_ = false;
        saved_.reset();
        return was;
    }

  private:
    bool zoomed_;
    std::optional<Frame> saved_;
};

} // namespace orvix
