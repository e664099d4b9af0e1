#include "orvix/application/running_app.hpp"

#include "orvix/application/shell.hpp"
#include "orvix/command_groups/window_setters.hpp"

namespace orvix {
namespace {

class ShellApp final : public RunningApp {
  public:
    explicit ShellApp(Shell& shell) : shell_(shell) {}

    Result<void> open_window(const nlohmann::json& description) override {
        return shell_.open_described(description);
    }

    Result<void> close_window(std::string_view label) override {
        Windows::Entry* entry = shell_.windows().find(label);
        if (entry == nullptr) {
            return fail("window not found");
        }
        entry->window->close();
        return {};
    }

    Result<void> window_command(std::string_view label, std::string_view command,
                                const nlohmann::json& args) override {
        Windows::Entry* entry = shell_.windows().find(label);
        if (entry == nullptr) {
            return fail("window not found");
        }
        const WindowSetter* setter = find_setter(command);
        if (setter == nullptr) {
            return fail("Command " + std::string(command) + " not found");
        }
        Request request;
        request.command = std::string(command);
        request.payload = args;
        request.window = request.webview = std::string(label);
        auto asked = setter->read(request);
        if (!asked) {
            return tl::unexpected(asked.error());
        }
        carry_out(*entry, *std::move(asked));
        return {};
    }

    std::vector<std::string> windows() const override { return shell_.windows().labels(); }

    void emit(std::string_view event, nlohmann::json payload) override {
        shell_.loop().post_to_main(
            [&shell = shell_, event = Event{std::string(event), std::move(payload), {}}] {
                shell.emit_everywhere(event);
            });
    }

    void emit_to(std::string_view label, std::string_view event, nlohmann::json payload) override {
        // Worked out on the main thread, after what was emitted before it from this thread.
        shell_.loop().post_to_main([&shell = shell_, label = std::string(label),
                                    event = std::string(event), payload = std::move(payload)] {
            for (const auto& delivery : shell.page_listeners()->emit_to(label, event, payload)) {
                if (const Windows::Entry* entry = shell.windows().find(delivery.webview)) {
                    entry->window->run_script(delivery.script);
                }
            }
        });
    }

    ListenerId listen(std::string_view event, std::function<void(const Event&)> heard) override {
        return shell_.native_listeners().add(event, std::move(heard));
    }

    void unlisten(ListenerId id) override { shell_.native_listeners().remove(id); }

    void run_on_main(std::function<void()> task) override {
        shell_.loop().post_to_main(std::move(task));
    }

  private:
    Shell& shell_;
};

} // namespace

std::unique_ptr<RunningApp> make_running_app(Shell& shell) {
    return std::make_unique<ShellApp>(shell);
}

} // namespace orvix
