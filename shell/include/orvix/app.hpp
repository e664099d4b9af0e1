#pragma once

#include "orvix/commands.hpp"
#include "orvix/config.hpp"
#include "orvix/error.hpp"
#include "orvix/request.hpp"
#include "orvix/running_app.hpp"

#include <functional>
#include <string>
#include <vector>

namespace orvix {

class AssetTable;
class Runtime;
struct PermissionSet;

// Read-only after start-up: built once on the context-creation thread, then moved to
// the main thread.
struct Context {
    Config config;
    PackageInfo package;
    const AssetTable* assets = nullptr;
    const PermissionSet* permissions = nullptr;
};

// What a service may use while it is initialised; both outlive the service's commands.
struct ServiceHost {
    const Context& context;
    Runtime& runtime; // the worker pool, for commands that must not hold up the main thread
};

// A service plugged into the shell: its page scripts, and its command group under its own
// name. It is initialised while the application is built (a failure there ends start-up)
// and told when the application exits.
struct Service {
    std::string name;
    // Run in every page at document start, each wrapped in a function, before the shell's
    // built-in services' scripts; services come in the order they were registered.
    std::vector<std::string> scripts;
    // Run after the public bridge object's script, when the global API is on.
    std::vector<std::string> global_scripts;
    // Answers the service's command handler; an empty handler when it has no commands.
    std::function<Result<Handler>(const ServiceHost&)> init;
    std::function<void()> on_exit;
};

// Collects what the run step needs besides the context. Recording only: nothing is
// shown and no window exists until run().
class Builder {
  public:
    // No services, and a command handler that takes no command.
    static Builder with_defaults();
    Builder& service(Service service);
    // The application's own commands (bare names), from a table (see orvix/commands.hpp);
    // those that run on the workers get the shell's pool. Tables given in several calls are
    // merged; a name in more than one fails start-up ("command `shout` is declared twice").
    Builder& commands(std::vector<Command> table);
    // The application's own commands, answered by a handler of its own, asked for a name that
    // none of the tables has.
    Builder& invoke_handler(Handler handler);
    // Called on the main thread once the configured windows are open, with the running app
    // (orvix/running_app.hpp), which stays valid until the process ends.
    Builder& on_start(std::function<void(RunningApp&)> started);

  private:
    friend class Shell;
    std::vector<Service> services_;
    std::vector<Command> commands_;
    Handler handler_;
    std::function<void(RunningApp&)> on_start_;
    // The app's handler, made when the shell is built, with its worker pool; fails when a
    // command name is declared twice.
    Result<Handler> make_handler(Runtime* workers) const;
};

using ContextRoutine = Result<Context> (*)();

// Builds the context on its own thread, then runs the application on the calling
// (main) thread. Never returns: the process exits with 0 when the last window has
// closed, or with 101 after a start-up failure.
[[noreturn]] void run(Builder builder, ContextRoutine make_context);

} // namespace orvix
