/*
 * Gives the app's own code a handle on the running shell that can outlive it. The handle holds a
 * pointer to the shell, guarded by a mutex and cleared once when the shell lets go. Calls for the
 * main thread fetch that pointer and act on the windows at once, while emits and tasks are queued
 * on the shell's loop and run there later. Listeners are kept in a registry the handle co-owns, so
 * adding or removing one needs neither the pointer nor the loop.
 */
#include "orvix/application/running_app.hpp"

#include "orvix/application/shell.hpp"
#include "orvix/command_groups/window_setters.hpp"
#include "orvix/commands.hpp"

#include <memory>
#include <mutex>
#include <vector>

namespace orvix {
namespace {

class ShellApp final : public RunningApp {
  public:
    explicit ShellApp(Shell& shell) : shell_(&shell), listeners_(shell.native_listeners_shared()) {}

    Result<void> open_window(const nlohmann::json& description) override {
        Shell* shell = on_main();
        if (shell == nullptr) {
            return fail(kEnded);
        }
        return shell->open_described(description);
    }

    Result<void> close_window(std::string_view label) override {
        Shell* shell = on_main();
        // A null entry covers two cases, an ended app and an unknown label; the shell pointer then
        // tells which message to give.
        Windows::Entry* entry = shell != nullptr ? shell->windows().find(label) : nullptr;
        if (entry == nullptr) {
            return fail(shell != nullptr ? "window not found" : kEnded);
        }
        entry->window->close();
        return {};
    }

    Result<void> window_command(std::string_view label, std::string_view command,
                                const nlohmann::json& args) override {
        Shell* shell = on_main();
        Windows::Entry* entry = shell != nullptr ? shell->windows().find(label) : nullptr;
        if (entry == nullptr) {
            return fail(shell != nullptr ? "window not found" : kEnded);
        }
        // Shaped like a page's call, so the argument readers below serve both; the grants stay
        // empty.
        Request request;
        request.command = std::string(command);
        request.payload = args;
        request.window = request.webview = std::string(label);
        if (command == "maximize" || command == "unmaximize") {
            entry->window->set_maximized(entry->maximize.ask(command == "maximize"));
            return {};
        }
        if (command == "minimize") {
            entry->window->minimize();
            return {};
        }
        if (command == "set_fullscreen") {
            // Read before the window is touched, so a bad "value" leaves the fullscreen state as
            // it was.
            auto on = ArgumentReader<bool>::read(request, "value");
            if (!on) {
                return tl::unexpected(on.error());
            }
            entry->window->set_fullscreen(*on);
            return {};
        }
        // Success means only that the destruction is queued. The task owns a copy of the label,
        // since the caller's view may be gone when it runs.
        if (command == "destroy") {
            // After this turn: the caller may be answering a message of that very window.
            shell->loop().post_to_main(
                [shell, label = std::string(label)] { shell->destroy(label); });
            return {};
        }
        const WindowSetter* setter = find_setter(command);
        if (setter == nullptr) {
            return fail("Command " + std::string(command) + " not found");
        }
        // Arguments are read in full before carry_out, so a refused call changes nothing.
        auto asked = setter->read(request);
        if (!asked) {
            return tl::unexpected(asked.error());
        }
        carry_out(*entry, *std::move(asked));
        return {};
    }

    std::vector<std::string> windows() const override {
        const Shell* shell = on_main();
        return shell != nullptr ? shell->windows().labels() : std::vector<std::string>{};
    }

    void emit(std::string_view event, nlohmann::json payload) override {
        post([event = Event{std::string(event), std::move(payload), {}}](Shell& shell) {
            shell.emit_everywhere(event);
        });
    }

    void emit_to(std::string_view label, std::string_view event, nlohmann::json payload) override {
        // Worked out on the main thread, after what was emitted before it from this thread.
        post([label = std::string(label), event = std::string(event),
              payload = std::move(payload)](Shell& shell) {
            for (const auto& delivery : shell.page_listeners()->emit_to(label, event, payload)) {
                // A delivery whose window is no longer listed is skipped; the others still go out.
                if (const Windows::Entry* entry = shell.windows().find(delivery.webview)) {
                    entry->window->run_script(delivery.script);
                }
            }
        });
    }

    ListenerId listen(std::string_view event, std::function<void(const Event&)> heard) override {
        return listeners_->add(event, std::move(heard));
    }

    void unlisten(ListenerId id) override { listeners_->remove(id); }

    void run_on_main(std::function<void()> task) override {
        post([task = std::move(task)](Shell&) { task(); });
    }

    void let_go() {
        const std::lock_guard lock(mutex_);
        shell_ = nullptr;
    }

  private:
    static constexpr const char* kEnded = "the app has ended";

    // The shell, for a call of the main thread's; null once it has gone.
    Shell* on_main() const {
        // The lock covers only the read. The pointer stays usable afterwards because let_go also
        // belongs to the main thread and so cannot run alongside the caller.
        const std::lock_guard lock(mutex_);
        return shell_;
    }

    // Hands the work to the main thread; the loop drops it if the shell goes first.
    void post(std::function<void(Shell&)> work) {
        // Held across the hand-over, so let_go waits until the loop is no longer in use here. The
        // work must run after this returns: it may call emit() again, and the mutex is not
        // recursive.
        const std::lock_guard lock(mutex_);
        if (shell_ != nullptr) {
            shell_->loop().post_to_main([shell = shell_, work = std::move(work)] { work(*shell); });
        }
    }

    mutable std::mutex mutex_;
    Shell* shell_;
    std::shared_ptr<NativeListeners> listeners_;
};

// Every handle made in this process, kept (and reachable) until it ends.
std::vector<std::unique_ptr<ShellApp>>& kept() {
    // Growth moves the unique_ptrs, not the handles, so references given out earlier stay valid.
    // Nothing locks this list.
    static std::vector<std::unique_ptr<ShellApp>> all;
    return all;
}

} // namespace

RunningApp& make_running_app(Shell& shell) {
    return *kept().emplace_back(std::make_unique<ShellApp>(shell));
}

void let_go(RunningApp& app) {
    // The cast is unchecked: the app must come from make_running_app.
    static_cast<ShellApp&>(app).let_go();
}

} // namespace orvix
