#pragma once

// The running application, as the app's own code reaches it: windows opened and closed
// while it runs, the window group's setters on a window by its label, events to and from the
// pages, and a way back to the main thread. The shell hands it to the function given to
// Builder::on_start, on the main thread, once the configured windows are open. It stays valid
// until the process ends, so a command or a thread of the app's may keep a reference to it:
// once the run has ended, the calls any thread may make do nothing, and the main thread's fail
// with "the app has ended".
//
// Threads. The shell's main thread runs the toolkit, the windows and every command that is
// not declared RunsOn::workers. A worker command (and any thread of the app's) may call
// emit(), emit_to(), listen(), unlisten() and run_on_main(), and nothing else here: a window,
// the toolkit and what the main thread's commands hold are the main thread's alone. What a
// worker needs of a window it asks for with run_on_main():
//
//   app->run_on_main([app] { (void)app->window_command("main", "set_title", {{"value", "Done"}});
//   });

#include "orvix/error.hpp"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orvix {

// An event as a listener hears it: its name, its payload, and the label of the window whose
// page emitted it (empty for one the app's code emitted).
struct Event {
    std::string name;
    nlohmann::json payload;
    std::string window;
};

using ListenerId = std::uint64_t;

class RunningApp {
  public:
    virtual ~RunningApp() = default;

    // ---- Main thread only ----

    // Opens a window from a window description, the same JSON object the page's `create`
    // takes: {"label": "second", "url": "second.html", "title": "…", "width": 400, …}. It gets
    // the capability's grants for its label, the bridge and the drag support as the
    // configured windows do. Fails with the reason: a label in use ("a window with label
    // `second` already exists"), a url that is not one of the app's pages, a key of the wrong
    // type.
    virtual Result<void> open_window(const nlohmann::json& description) = 0;
    // Asks the window to close, as its close button would: its page hears
    // "orvix://close-requested" first. Closing the last window ends the app with 0.
    virtual Result<void> close_window(std::string_view label) = 0;
    // Runs one of the window group's setters (set_title, set_size, set_position, hide, show,
    // set_always_on_top, …), maximize, unmaximize, minimize, set_fullscreen or destroy (after
    // the current turn of the loop), or one of the web-view group's setters
    // (set_webview_zoom, …) on the window, with the arguments and the refusals the page's
    // command has: "window not found", "Command <name> not found", an argument's message.
    virtual Result<void> window_command(std::string_view label, std::string_view command,
                                        const nlohmann::json& args = nlohmann::json::object()) = 0;
    // The labels of the open windows.
    virtual std::vector<std::string> windows() const = 0;

    // ---- Any thread ----

    // Sends an event to the listeners of every page (and to the app's own listeners), as a
    // page's emit() does; the payload is JSON. Integers beyond 2^53 reach a page rounded, as
    // every JSON number there is a double: send such a number as text.
    virtual void emit(std::string_view event, nlohmann::json payload = nullptr) = 0;
    // Sends an event to the listeners whose target is the window's label, as a page's
    // emitTo() does.
    virtual void emit_to(std::string_view label, std::string_view event,
                         nlohmann::json payload = nullptr) = 0;
    // Hears an event a page emits (emit(), not emitTo()) or the app's code emits, on the main
    // thread, until unlisten(). The id is never 0.
    virtual ListenerId listen(std::string_view event, std::function<void(const Event&)> heard) = 0;
    // The listener hears nothing more once this returns, unless it is being called right now
    // on the main thread.
    virtual void unlisten(ListenerId id) = 0;
    // Runs the task on the main thread, after the tasks handed over before it. A task still
    // waiting when the app ends is dropped.
    virtual void run_on_main(std::function<void()> task) = 0;
};

} // namespace orvix
