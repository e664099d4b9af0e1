// A quit that the system asks for, through the shell as the app runs it (run_to_end), with a
// stand-in for the event loop that plays the system as macOS's backend meets it: the pages are
// asked until they have seen the input their windows handed them, the loop is told to quit with
// 0 only then, the clean-up runs inside the loop
// (the services' exit, then the windows go), and the system ends the process. Each case runs
// in a process of its own, which the stand-in ends as the system would; what happened is
// written to standard error just before, in order.

#include "context.hpp"
#include "idle_window.hpp"
#include "orvix/application/shell.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace orvix {
namespace {

using std::chrono::milliseconds;

// What the system and the pages do, with a clock that moves only when nothing else is left to
// do. It outlives the loop stand-in, which the clean-up destroys with the shell.
struct System {
    bool pages_answer = true;
    bool pages_count = true;  // false: a page without the shell's counter
    std::uint64_t handed = 3; // releases and key presses each window handed its page
    std::deque<std::function<void()>> posted;
    std::multimap<milliseconds, std::function<void()>> timers;
    milliseconds now{0};
    std::string record;

    void note(const std::string& line) { record += line + "\n"; }

    // Runs what is due until nothing is; false if that happens without the process ending.
    void run_until_idle() {
        for (;;) {
            if (!posted.empty()) {
                const auto task = std::move(posted.front());
                posted.pop_front();
                task();
            } else if (!timers.empty()) {
                const auto first = timers.begin();
                now = first->first;
                const auto task = std::move(first->second);
                timers.erase(first);
                task();
            } else {
                return;
            }
        }
    }

    // The system has its answer: it ends the process with the status the loop gave.
    [[noreturn]] void end_process(int status) {
        note("the system ends the process");
        std::fputs(record.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(status);
    }
};

class PageWindow final : public testing::IdleWindow {
  public:
    PageWindow(std::string label, System& system) : IdleWindow(std::move(label)), system_(system) {}
    ~PageWindow() override { system_.note("window " + label() + " gone"); }
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    void evaluate(std::string, std::function<void(Result<std::string>)> done) override {
        system_.note("evaluate in " + label());
        if (system_.pages_answer) {
            system_.posted.push_back([done] { done(std::string("null")); });
        }
    }
    // The engine hands the page one more of its queued events before each question is taken
    // up, and the page answers how many it has seen.
    void evaluate_in_shell_world(std::string,
                                 std::function<void(Result<std::string>)> done) override {
        system_.note("ask " + label() + " after " + std::to_string(system_.now.count()) + " ms");
        seen_ = std::min(seen_ + 1, system_.handed);
        if (system_.pages_answer) {
            system_.posted.push_back([done, seen = seen_, counts = system_.pages_count] {
                done(counts ? std::to_string(seen) : std::string("null"));
            });
        }
    }
    std::uint64_t handed_input() const override { return system_.handed; }

  private:
    System& system_;
    std::uint64_t seen_ = 0;
};

// The loop as the macOS backend's behaves: the system's request is handed to the app, and a
// quit while the system waits runs the clean-up from a task of its own, then agrees.
class SystemLoop final : public platform::EventLoop {
  public:
    explicit SystemLoop(System& system) : system_(system) {}

    int run(std::function<void()> on_ready) override {
        System& system = system_; // this object goes with the shell during the clean-up
        on_ready();
        system.note("the system asks the app to quit");
        asked_ = true;
        requested_();
        system.run_until_idle();
        system.note("nothing left to do, and the process still runs");
        return stopped_code_.value_or(-1);
    }
    void quit(int code) override {
        system_.note("quit " + std::to_string(code) + " after " +
                     std::to_string(system_.now.count()) + " ms");
        if (!asked_) {
            stopped_code_ = code;
            return;
        }
        System& system = system_;
        system.posted.push_back([&system, clean_up = clean_up_, code] {
            clean_up(code);
            system.end_process(code);
        });
    }
    void on_system_quit(std::function<void()> requested,
                        std::function<void(int)> clean_up) override {
        requested_ = std::move(requested);
        clean_up_ = std::move(clean_up);
    }
    Result<std::unique_ptr<platform::Window>> create_window(const WindowConfig& config,
                                                            platform::WebViewSetup,
                                                            platform::WindowEvents) override {
        system_.note("open " + config.label);
        return std::unique_ptr<platform::Window>(
            std::make_unique<PageWindow>(config.label, system_));
    }
    std::vector<platform::Monitor> monitors() const override { return {}; }
    std::optional<platform::Monitor> primary_monitor() const override { return {}; }
    std::optional<platform::Monitor> monitor_at(platform::Point) const override { return {}; }
    platform::Point cursor_position() const override { return {}; }
    void post_to_main(std::function<void()> task) override {
        system_.posted.push_back(std::move(task));
    }
    void run_after(milliseconds delay, std::function<void()> task) override {
        system_.timers.emplace(system_.now + delay, std::move(task));
    }
    void install_menu(const Menu&) override {}

  private:
    System& system_;
    std::function<void()> requested_;
    std::function<void(int)> clean_up_;
    bool asked_ = false;
    std::optional<int> stopped_code_;
};

// Kāvo's context with a second window, a service that notes its exit, and the shell run to
// its end on the stand-in.
void run_app(System& system) {
    auto context = kavo::make_context();
    ASSERT_TRUE(context) << context.error().message;
    WindowConfig second = context->config.windows.at(0);
    second.label = "second";
    context->config.windows.push_back(second);
    Builder builder = Builder::with_defaults().service(
        Service{"recorder", {}, {}, nullptr, [&system] { system.note("the services' exit"); }});
    auto shell =
        Shell::build(std::move(builder), std::move(*context), std::make_unique<SystemLoop>(system));
    ASSERT_TRUE(shell) << shell.error().message;
    run_to_end(std::move(*shell));
}

TEST(ShellSystemQuit, PagesSettleThenTheCleanUpRunsTheServicesExitThenTheSystemEndsTheApp) {
    // Each page is asked, a moment apart, until it has seen the three events its window handed
    // it, as for the quit key. The windows go in whichever order the shell keeps them.
    EXPECT_EXIT(
        {
            System system;
            run_app(system);
        },
        ::testing::ExitedWithCode(0),
        "open main\nopen second\nthe system asks the app to quit\n"
        "ask main after 0 ms\nask second after 0 ms\nask main after 10 ms\n"
        "ask second after 10 ms\nask main after 20 ms\nask second after 20 ms\n"
        "quit 0 after 20 ms\nthe services' exit\n"
        "window (main|second) gone\nwindow (main|second) gone\n"
        "the system ends the process\n$");
}

TEST(ShellSystemQuit, PagesThatWereHandedNothingAreNotWaitedFor) {
    EXPECT_EXIT(
        {
            System system;
            system.handed = 0;
            run_app(system);
        },
        ::testing::ExitedWithCode(0),
        "the system asks the app to quit\nask main after 0 ms\nask second after 0 ms\n"
        "quit 0 after 0 ms\nthe services' exit\n");
}

TEST(ShellSystemQuit, PagesWithoutTheCountAreNotWaitedFor) {
    EXPECT_EXIT(
        {
            System system;
            system.pages_count = false;
            run_app(system);
        },
        ::testing::ExitedWithCode(0),
        "the system asks the app to quit\nask main after 0 ms\nask second after 0 ms\n"
        "quit 0 after 0 ms\nthe services' exit\n");
}

// Meanwhile the hung-page watch asks nothing more of the pages: the quit's own asks are out.
TEST(ShellSystemQuit, PagesThatDoNotAnswerHoldTheQuitForThreeSecondsAtMost) {
    EXPECT_EXIT(
        {
            System system;
            system.pages_answer = false;
            run_app(system);
        },
        ::testing::ExitedWithCode(0),
        "the system asks the app to quit\nask main after 0 ms\nask second after 0 ms\n"
        "quit 0 after 3000 ms\nthe services' exit\n"
        "window (main|second) gone\nwindow (main|second) gone\n"
        "the system ends the process\n$");
}

} // namespace
} // namespace orvix
