#pragma once

// The only interface between the shell and a toolkit. Everything behind it (GTK and
// WebKitGTK on Linux) stays in platform/<toolkit>/; nothing above it includes a
// toolkit header. Every call is made on the main thread, except post_to_main().

#include "orvix/config.hpp"
#include "orvix/error.hpp"
#include "orvix/known_directories.hpp"
#include "orvix/response.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::platform {

class Window;

// Answers one bridge message; call it once, on the main thread.
using MessageReply = std::function<void(std::string text)>;

// What a web view needs when it is prepared; fixed for its lifetime.
struct WebViewSetup {
    std::string url;                                     // absolute address to load
    std::vector<std::string> scripts;                    // run at document start, in order
    std::function<Response(std::string_view url)> serve; // answers the page scheme
    // A text the page's bridge posted, with the address of the page that sent it.
    std::function<void(Window& from, std::string page_url, std::string text, MessageReply reply)>
        on_message;
    // A new page starts loading: what the old one set up is gone.
    std::function<void(Window&)> on_load_started;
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

class Window {
  public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
    virtual WindowState state() const = 0;
    virtual std::optional<Monitor> current_monitor() const = 0;
    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    // Asks the window to close, as a click on a native close button would.
    virtual void close() = 0;
    // Moves the window with the pointer, from the last button press on its web view,
    // until the button is released.
    virtual void start_dragging() = 0;
    virtual void print() = 0;
    // Runs script in the page without waiting for it.
    virtual void run_script(const std::string& script) = 0;
    // Runs an async script function body in the page and hands back its result as
    // JSON text, or the error message.
    virtual void evaluate(std::string body, std::function<void(Result<std::string>)> done) = 0;
};

class EventLoop {
  public:
    virtual ~EventLoop() = default;
    // Runs until quit(); calls on_ready once the loop is running.
    virtual int run(std::function<void()> on_ready) = 0;
    virtual void quit(int code) = 0;
    // The window and its web view. on_destroyed runs once the window is gone.
    virtual Result<Window*> create_window(const WindowConfig& config, WebViewSetup setup,
                                          std::function<void(Window&)> on_destroyed) = 0;
    virtual std::vector<Monitor> monitors() const = 0;
    virtual std::optional<Monitor> primary_monitor() const = 0;
    virtual std::optional<Monitor> monitor_at(Point physical) const = 0;
    virtual Point cursor_position() const = 0;
    // Safe from any thread: runs the task on the main thread, after the tasks posted
    // before it.
    virtual void post_to_main(std::function<void()> task) = 0;
};

// The platform's known directories; the app's own ones are named after identifier.
KnownDirectories known_directories(const std::string& identifier);

// Opens the toolkit on the calling thread, which becomes the main thread. identifier
// names the folders of the persistent website data store.
Result<std::unique_ptr<EventLoop>> open_event_loop(const std::string& identifier);

} // namespace orvix::platform
