#pragma once

#include "orvix/app.hpp"
#include "orvix/bridge/bridge.hpp"
#include "orvix/command_groups/event.hpp"
#include "orvix/command_groups/native_listeners.hpp"
#include "orvix/menu/menu.hpp"
#include "orvix/open_windows/windows.hpp"
#include "orvix/page/restart_budget.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/workers/runtime.hpp"

#include <cstdint>
#include <map>
#include <memory>

namespace orvix {

// The running application: the event loop, its windows, the built-in command groups, the
// services and the bridge that answers the pages. Made, used and destroyed on the main
// thread; destroying it stops the workers first, then releases the rest.
class Shell {
  public:
    // Run step 1: opens the toolkit, registers the built-in groups and initialises the
    // services. The error comes back in its debug rendering.
    static Result<std::unique_ptr<Shell>> build(Builder builder, Context context);
    // The same on a loop made already (a stand-in, in tests).
    static Result<std::unique_ptr<Shell>> build(Builder builder, Context context,
                                                std::unique_ptr<platform::EventLoop> loop);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Opens a window with its web view, prepared as every window of this shell is.
    Result<platform::Window*> open(const WindowConfig& config);
    // The same from a window description (command_groups/window_description.hpp).
    Result<void> open_described(const nlohmann::json& description);
    // Destroys the window at once, without asking its page; the last one ends the run with 0.
    void destroy(const std::string& label);
    // Delivers an event to the pages' listeners of it and the app's own (main thread).
    void emit_everywhere(const Event& event);

    // Runs the loop, opens the configured windows once it runs, and returns the exit
    // code: 0 when the last window has closed or the app was told to quit. `clean_up` is the
    // app's clean-up, for the loop to run itself where the system ends the process (a quit
    // the system asked for on macOS); run() does not return then.
    int run(std::function<void(int code)> clean_up);

    // The exit event for the services.
    void exit();

    // Runs `going` once, when a quit starts waiting for the pages: what another launch must
    // not find any more (the instance's name) goes before the wait.
    void on_quit_started(std::function<void()> going) { quit_started_ = std::move(going); }

    platform::EventLoop& loop() { return *loop_; }
    // The app's handle on this run, as Builder::on_start gets it.
    RunningApp& running() { return *running_; }
    Windows& windows() { return windows_; }
    std::shared_ptr<NativeListeners> native_listeners_shared() { return native_listeners_; }
    std::shared_ptr<EventRegistry> page_listeners() { return events_; }
    const Context& context() const { return context_; }
    const Windows& windows() const { return windows_; }
    const Menu& menu() const { return menu_; }

  private:
    Shell(Builder builder, Context context, std::unique_ptr<platform::EventLoop> loop,
          std::string key);
    Result<void> start_services();
    platform::WindowEvents window_events();
    // Tells the window's page listeners of an event; `done` runs once they have it, or after
    // a bounded wait for a page that does not answer.
    void emit_to_window(const std::string& label, std::string_view event,
                        std::function<void()> done);
    void on_web_process_ended(platform::Window& window);
    // Something went to the window's page: the watch checks that it still answers.
    void watch_page(const std::string& label);
    void ask_page(const std::string& label);
    void watch_turn(const std::string& label, std::uint64_t opened);
    struct HangWatch {
        std::uint64_t opened = 0;  // which opening of a window by this label is watched
        std::uint64_t process = 0; // counts the page's web processes: an answer to an ask
                                   // made of an earlier one counts for nothing
        bool watching = false;     // a turn of the watch is due
        bool sent_again = false;   // more went to the page since the ask went out
        bool asked = false;        // an ask is out, unanswered
        int waited = 0;            // turns of the watch the ask has gone unanswered
        bool ended = false;        // the process was ended here: its end is no crash
    };
    bool on_key(platform::Window& window, const platform::KeyPress& key);
    // Quits once every page has seen the input its window handed it before the quit.
    struct Settling {
        std::size_t pages = 0; // still to catch up
        bool done = false;     // quit already
    };
    void quit_when_pages_settle();
    void settle_page(const std::string& label, std::uint64_t handed,
                     std::shared_ptr<Settling> settling);
    void page_settled(Settling& settling);
    void settled(Settling& settling);

    Builder builder_;
    Context context_;
    std::unique_ptr<platform::EventLoop> loop_;
    Menu menu_;
    Windows windows_;
    std::map<std::string, RestartBudget, std::less<>> restarts_;
    std::map<std::string, HangWatch, std::less<>> hangs_;
    std::uint64_t openings_ = 0;
    std::shared_ptr<Settling> settling_; // the latest quit waiting for the pages
    std::function<void()> quit_started_;
    std::shared_ptr<EventRegistry> events_ = std::make_shared<EventRegistry>();
    std::shared_ptr<NativeListeners> native_listeners_ = std::make_shared<NativeListeners>();
    void run_event_scripts(const std::vector<EventDelivery>& deliveries);
    // The window is gone (destroyed by its toolkit, or here): what the shell kept of it goes.
    void forget_window(std::string label); // a copy: the window's own label goes with it
    RunningApp* running_ = nullptr;        // the app's view of this shell, which outlives it
    HandlerMap groups_;
    Bridge bridge_;
    // Last, so that it goes first: no worker runs while the rest is destroyed.
    Runtime runtime_;
};

// Runs the shell until it quits, then cleans up: the services' exit when it ended well, then
// the shell goes, its workers first. Where the system ends the process itself (a quit it asked
// for, on macOS), the loop runs that clean-up and this does not return. Returns the exit code.
int run_to_end(std::unique_ptr<Shell> shell);

} // namespace orvix
