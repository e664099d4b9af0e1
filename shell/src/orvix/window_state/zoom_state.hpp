#pragma once

#include <cmath>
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
            zoomed_frame_ = visible;
            return visible;
        }
        zoomed_frame_.reset();
        // A window that starts zoomed has no earlier frame: it stays where it is.
        return saved_.value_or(current);
    }

    // The user moved or resized the window: a zoomed window is zoomed no more, and the next
    // request zooms it again from where it is. True when the state changed.
    bool reshaped_by_user() {
        const bool was = zoomed_;
        zoomed_ = false;
        saved_.reset();
        zoomed_frame_.reset();
        return was;
    }

    // The frame the window took for the zoom, which the toolkit may have adjusted.
    void arrived(const Frame& actual) {
        if (zoomed_) {
            zoomed_frame_ = actual;
        }
    }

    // The window's frame changed without a request of this state's or a gesture of the
    // user's: the system tiled it, the Window menu moved it, a display went. A zoomed window
    // whose frame is no longer the zoom's is zoomed no more. A window that started zoomed
    // takes its first frame as the zoom's. True when the state changed.
    bool reframed(const Frame& now) {
        if (!zoomed_) {
            return false;
        }
        if (!zoomed_frame_) {
            zoomed_frame_ = now;
            return false;
        }
        if (same(now, *zoomed_frame_)) {
            return false;
        }
        return reshaped_by_user();
    }

  private:
    // Within half a point: frames pass through floating-point conversions.
    static bool same(const Frame& a, const Frame& b) {
        return std::abs(a.x - b.x) < 0.5 && std::abs(a.y - b.y) < 0.5 &&
               std::abs(a.width - b.width) < 0.5 && std::abs(a.height - b.height) < 0.5;
    }

    bool zoomed_;
    std::optional<Frame> saved_;
    std::optional<Frame> zoomed_frame_; // where the zoom put the window
};

} // namespace orvix
