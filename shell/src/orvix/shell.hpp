#pragma once

#include "orvix/app.hpp"
#include "orvix/bridge.hpp"
#include "orvix/groups/event.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/runtime.hpp"
#include "orvix/windows.hpp"

#include <memory>

namespace orvix {

// The running application: the event loop, its windows, the built-in command groups
// and the bridge that answers the pages. Made and used on the main thread.
class Shell {
  public:
    // Run step 1: opens the toolkit, registers the built-in groups and initialises the
    // services. The error comes back in its debug rendering.
    static Result<std::unique_ptr<Shell>> build(Builder builder, Context context);

    // Opens a window with its web view, prepared as every window of this shell is.
    Result<platform::Window*> open(const WindowConfig& config);

    // Runs the loop, opens the configured windows once it runs, and returns the exit
    // code: 0 when the last window has closed.
    int run();

    // The exit event for the services.
    void exit();

    platform::EventLoop& loop() { return *loop_; }
    const Context& context() const { return context_; }
    const Windows& windows() const { return windows_; }

  private:
    Shell(Builder builder, Context context, std::unique_ptr<platform::EventLoop> loop,
          std::string key);

    Builder builder_;
    Context context_;
    std::unique_ptr<platform::EventLoop> loop_;
    Windows windows_;
    Runtime runtime_;
    std::shared_ptr<EventRegistry> events_ = std::make_shared<EventRegistry>();
    HandlerMap groups_;
    Bridge bridge_;
};

} // namespace orvix
