#pragma once

// A window that does nothing and reports nothing, for tests of the shell without a toolkit:
// a test's own window overrides what it watches.

#include "orvix/platform/platform.hpp"

#include <string>
#include <utility>

namespace orvix::testing {

class IdleWindow : public platform::Window {
  public:
    explicit IdleWindow(std::string label = "main") : label_(std::move(label)) {}

    const std::string& label() const override { return label_; }
    platform::WindowState state() const override { return {}; }
    std::optional<platform::Monitor> current_monitor() const override { return {}; }
    void minimize() override {}
    void set_maximized(bool) override {}
    void set_fullscreen(bool) override {}
    void apply(const platform::WindowOperation&) override {}
    void close() override {}
    void start_dragging() override {}
    void print() override {}
    void reload() override {}
    void end_web_process() override {}
    void run_script(const std::string&) override {}
    void evaluate(std::string, std::function<void(Result<std::string>)>) override {}
    void evaluate_in_shell_world(std::string, std::function<void(Result<std::string>)>) override {}
    std::uint64_t handed_input() const override { return 0; }

  private:
    std::string label_;
};

} // namespace orvix::testing
