#pragma once

// The window the bridge fuzz target's commands act on: it answers a fixed state and counts
// what it is asked to do, so no toolkit is needed and a command's effect can be checked
// against its answer.

#include "idle_window.hpp"

#include <string>

namespace orvix::fuzzing {

class StandInWindow final : public testing::IdleWindow {
  public:
    using IdleWindow::IdleWindow;
    platform::WindowState state() const override {
        platform::WindowState s;
        s.title = "Kāvo";
        s.inner_size = {800, 600};
        s.outer_size = {800, 630};
        s.scale = 1.5;
        s.visible = true;
        return s;
    }
    std::optional<platform::Monitor> current_monitor() const override {
        return platform::Monitor{"stand-in", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1050}, 1.5};
    }
    void minimize() override { ++acted; }
    void set_maximized(bool) override { ++acted; }
    void set_fullscreen(bool) override { ++acted; }
    void apply(const platform::WindowOperation&) override { ++acted; }
    void close() override { ++acted; }
    void start_dragging() override { ++acted; }
    void print() override { ++acted; }
    void reload() override { ++acted; }
    void end_web_process() override { ++acted; }
    void run_script(const std::string&) override { ++acted; }

    // How many requests that change the window or its page it has had.
    int acted = 0;
};

} // namespace orvix::fuzzing
