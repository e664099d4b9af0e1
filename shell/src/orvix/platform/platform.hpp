#pragma once

// The interface between the shell and a toolkit. Everything behind it lives in
// platform/<backend>/ (gtk: GTK 3 and WebKitGTK 4.1); nothing above it includes a toolkit
// header. Every call is made on the main thread, except post_to_main(). What belongs to the
// app (which windows are open, what a page may do) stays above: a backend only creates
// windows, runs the loop and reports what happens.

#include "orvix/config.hpp"
#include "orvix/error.hpp"
#include "orvix/menu/menu.hpp"
#include "orvix/platform/known_directories.hpp"
#include "orvix/platform/window_operation.hpp"
#include "orvix/response.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::platform {

class Window;

// Text handed over in a buffer of its maker's, kept (and freed) by `owner`: a large text is
// not copied once more on its way.
struct HandedText {
    std::shared_ptr<const void> owner;
    std::string_view text;
};

// A text a page posted to the bridge, as the engine holds it. Each read is a copy of what it
// reads, so the shell reads the beginning of a message first and the whole only when the
// beginning admits it. Valid during the report of the message only.
class PostedText {
  public:
    virtual ~PostedText() = default;
    // Its length in UTF-16 code units, as the page's script counts it.
    virtual std::size_t length() const = 0;
    // Its first `units` code units (all of it when it is shorter), as UTF-8.
    virtual std::string head(std::size_t units) const = 0;
    // All of it, as UTF-8.
    virtual HandedText whole() const = 0;
};

// Answers one bridge message; call it at most once, on the main thread. Dropping it unanswered
// releases the page's reply object.
using MessageReply = std::function<void(std::string text)>;

// What a web view is prepared with; fixed for its lifetime.
struct WebViewSetup {
    std::string page_scheme;          // the scheme that `serve` answers
    std::string message_handler;      // the script-message handler the page's bridge posts to
    std::string url;                  // absolute address to load
    std::vector<std::string> scripts; // run at document start, top frame only, in order
    // The shell's own script world, apart from the page's: what its scripts define there the
    // page can neither read nor change. Its scripts run at document start, top frame only.
    std::string shell_world;
    std::vector<std::string> shell_scripts;
    bool ephemeral = false; // a data store that keeps nothing after the run
    std::function<Response(std::string_view url)> serve;
    // Whether the main frame may show a document from this address; one it may not is not
    // shown at all.
    std::function<bool(std::string_view address)> main_frame_may_show;
#if ORVIX_DEV
    // A development build's frontend folder: the page is reloaded when a file in it changes,
    // and the engine's inspector is at hand.
    std::string watched_folder;
#endif
};

// A press or release of the mouse's side buttons (back and forward) on the web view.
struct SideButton {
    bool press = true;
    int button = 3; // 3: back, 4: forward, as a page's MouseEvent.button
    int buttons = 0;
    int detail = 1;
    double x = 0, y = 0;               // in the view
    double screen_x = 0, screen_y = 0; // on the screen
    bool ctrl = false, meta = false, shift = false, alt = false;
};

// A key press as the shell's shortcuts see it: a lower-case character ("q") or a key name
// ("F11"), and the modifiers held.
struct KeyPress {
    std::string key;
    bool control = false, shift = false, alt = false, super = false;
};

// What a window tells the shell, always on the main thread.
struct WindowEvents {
    // A text the page's bridge posted, with the address of the document that sent it where
    // the engine tells it (empty where it does not: the text then carries it).
    std::function<void(Window&, const std::string& page_url, const PostedText& text,
                       MessageReply reply)>
        message;
    // A new page starts loading: what the old one set up is gone.
    std::function<void(Window&)> load_started;
    // The web process showing the page ended unexpectedly, or as end_web_process() asked.
    std::function<void(Window&)> web_process_ended;
    // The toolkit reports the window's maximized state (it lags the requests).
    std::function<void(Window&, bool maximized)> maximized_changed;
    // Someone asked the window to close (its close(), the window manager). The shell calls
    // `go_on` once the page has been told; the window is then destroyed.
    std::function<void(Window&, std::function<void()> go_on)> close_requested;
    // A key press the shell may take before the page; true when it took it.
    std::function<bool(Window&, const KeyPress&)> key_pressed;
    std::function<void(Window&, const SideButton&)> side_button;
    // Something went to the page that it should take up soon: a script, or input the engine
    // has seen it leave untaken for a while. The shell checks then that the page still
    // answers; nothing else wakes it to ask.
    std::function<void(Window&)> sent_to_page;
    // The window is gone. Its owner may delete the object now, and nothing of it calls back
    // afterwards.
    std::function<void(Window&)> destroyed;
};

struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

struct Monitor {
    std::string name;
    Point position; // physical pixels
    Size size;
    Point work_position;
    Size work_size;
    double scale = 1;
};

// A window's state as the queries of the window group see it; sizes and positions in
// physical pixels.
struct WindowState {
    std::string title;
    Point inner_position, outer_position;
    Size inner_size, outer_size;
    double scale = 1;
    bool fullscreen = false, minimized = false, maximized = false, focused = false;
    bool decorated = false, resizable = false, visible = false, enabled = false;
    bool always_on_top = false;
    bool dark = false; // the window follows the system's dark appearance
};

// A top-level window holding one web view. Destroying the object destroys the window
// without any event.
class Window {
  public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
    virtual WindowState state() const = 0;
    virtual std::optional<Monitor> current_monitor() const = 0;
    virtual void minimize() = 0;
    virtual void set_maximized(bool maximized) = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
    // Carries out one of the window group's setters, as far as the platform allows; what it
    // cannot do (a position on Wayland) it leaves undone. Its effect is read back through
    // state() once the system has acted.
    virtual void apply(const WindowOperation& operation) = 0;
    // Asks the window to close, as a click on a native close button would.
    virtual void close() = 0;
    // Moves the window with the pointer, from the last main-button press on its web view,
    // until the button is released.
    virtual void start_dragging() = 0;
    virtual void print() = 0;
    virtual void reload() = 0;
    // Ends the web process showing the page, as a crash would: web_process_ended follows.
    virtual void end_web_process() = 0;
    // Runs script in the page without waiting for it.
    virtual void run_script(const std::string& script) = 0;
    // Runs an async script function body in the page and hands back its result as JSON
    // text, or the error message.
    virtual void evaluate(std::string body, std::function<void(Result<std::string>)> done) = 0;
    // The same in the shell's own script world.
    virtual void evaluate_in_shell_world(std::string body,
                                         std::function<void(Result<std::string>)> done) = 0;
    // How many main-button releases and key presses the window has handed to its web view
    // for the page it shows now: each one the page is sure to get as a `mouseup` or `keydown`
    // event. It starts again from 0 with each new page and each new web process.
    virtual std::uint64_t handed_input() const = 0;
};

class EventLoop {
  public:
    virtual ~EventLoop() = default;
    // Calls on_ready, then runs until quit() (at once when on_ready quit already).
    virtual int run(std::function<void()> on_ready) = 0;
    virtual void quit(int code) = 0;
    // Where the system asks a running app to quit and waits for its answer (macOS: Quit in
    // the application menu, logging out, shutting down), `requested` is called; the app quits
    // through quit() once ready. The loop then runs `clean_up` with the code itself, inside
    // the loop, and lets the system end the process: run() does not return. Elsewhere neither
    // is called, and the app cleans up once run() returns. Set before run().
    virtual void on_system_quit(std::function<void()> requested,
                                std::function<void(int code)> clean_up) = 0;
    // A window and its web view, shown as the configuration says.
    virtual Result<std::unique_ptr<Window>>
    create_window(const WindowConfig& config, WebViewSetup setup, WindowEvents events) = 0;
    virtual std::vector<Monitor> monitors() const = 0;
    virtual std::optional<Monitor> primary_monitor() const = 0;
    virtual std::optional<Monitor> monitor_at(Point physical) const = 0;
    virtual Point cursor_position() const = 0;
    // Safe from any thread: runs the task on the main thread, after the tasks posted before
    // it. Tasks still waiting when the loop object is destroyed are dropped, not run.
    virtual void post_to_main(std::function<void()> task) = 0;
    // Main thread: runs the task on the main thread once `delay` has passed, unless the loop
    // object is destroyed first.
    virtual void run_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    // Puts the application menu where the system shows one (the menu bar); where menus are
    // not the system's way, the shell's shortcuts stand in for it and this does nothing.
    virtual void install_menu(const Menu& menu) = 0;
};

// The platform's known directories; the app's own ones are named after identifier.
KnownDirectories known_directories(const std::string& identifier);

// The system's name as the page-side scripts know it: "linux", "macos".
std::string_view os_name();

// The name under which the system lists the running application; empty when it gives none.
// Call it once the event loop is open.
std::string application_name();

// Opens the toolkit on the calling thread, which becomes the main thread. `name` is the
// application's name towards the desktop (window class, icon name); `identifier` names the
// folders of the persistent website data store.
Result<std::unique_ptr<EventLoop>> open_event_loop(const std::string& name,
                                                   const std::string& identifier);

} // namespace orvix::platform
