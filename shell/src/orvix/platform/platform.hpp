#pragma once

// The only interface between the shell and a toolkit. Everything behind it (GTK and
// WebKitGTK on Linux) stays in platform/<toolkit>/; nothing above it includes a
// toolkit header.

#include "orvix/config.hpp"
#include "orvix/error.hpp"
#include "orvix/response.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::platform {

// What a web view needs when it is prepared; fixed for its lifetime.
struct WebViewSetup {
    std::string url;                                      // absolute address to load
    std::vector<std::string> scripts;                     // run at document start, in order
    std::function<Response(std::string_view url)> serve; // answers the page scheme
};

class Window {
  public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
    // Asks the window to close, as a click on a native close button would.
    virtual void close() = 0;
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
};

// Opens the toolkit on the calling thread, which becomes the main thread. identifier
// names the folders of the persistent website data store.
Result<std::unique_ptr<EventLoop>> open_event_loop(const std::string& identifier);

} // namespace orvix::platform
