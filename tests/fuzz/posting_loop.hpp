#pragma once

// The bridge fuzz target's event loop: what workers post to the main thread waits in a queue
// that the target runs on its own thread, as the toolkit's loop would, until the answer it
// waits for has come. No windows, monitors or timers.

#include "orvix/platform/platform.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace orvix::fuzzing {

class PostingLoop final : public platform::EventLoop {
  public:
    int run(std::function<void()>) override { return 0; }
    void quit(int) override {}
    void on_system_quit(std::function<void()>, std::function<void(int)>) override {}
    Result<std::unique_ptr<platform::Window>>
    create_window(const WindowConfig&, platform::WebViewSetup, platform::WindowEvents) override {
        return fail("no windows here");
    }
    std::vector<platform::Monitor> monitors() const override {
        return {{"stand-in", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1050}, 1.5}};
    }
    std::optional<platform::Monitor> primary_monitor() const override { return monitors()[0]; }
    std::optional<platform::Monitor> monitor_at(platform::Point) const override { return {}; }
    platform::Point cursor_position() const override { return {10, 20}; }
    void post_to_main(std::function<void()> task) override {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_one();
    }
    void run_after(std::chrono::milliseconds, std::function<void()>) override {}
    void install_menu(const Menu&) override {}

    // Runs the posted tasks, in order, until `done` holds after one and none is left, or until
    // `limit` has passed with nothing to run. False in that case.
    template <typename Done> bool run_posted(Done done, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::unique_lock lock(mutex_);
            if (tasks_.empty() && done()) {
                return true;
            }
            if (!posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) {
                return false;
            }
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace orvix::fuzzing
