/*
 * Brings the application up in a fixed order and ties its parts together. The event loop and the
 * run key come first, then the shell with its command groups, then the services; the configured
 * windows are opened only once the loop runs. Messages from each window go to the bridge, while
 * the event, window and webview groups reach the open windows through the one shared window list.
 * Closing the last window ends the loop.
 */
#include "orvix/shell.hpp"

#include "orvix/groups/app.hpp"
#include "orvix/groups/path.hpp"
#include "orvix/groups/window.hpp"
#include "orvix/report.hpp"
#include "orvix/run_key.hpp"
#include "orvix/web_view_setup.hpp"

#include <cstdio>

namespace orvix {
namespace {

// Escapes quotes and backslashes, so that a message holding them still reads as one quoted text:
// a"b becomes "a\"b".
std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// A group that takes none of its commands: each answers "Command <name> not found".
bool takes_nothing(Request&, const Responder&) {
    return false;
}

} // namespace

Result<std::unique_ptr<Shell>> Shell::build(Builder builder, Context context) {
    auto loop = platform::open_event_loop(context.config.identifier);
    if (!loop)
        return fail("Runtime(" + debug_quoted(loop.error().message) + ")", loop.error().where);
    auto key = make_run_key();
    if (!key)
        return fail("Runtime(" + debug_quoted(key.error().message) + ")", key.error().where);
    // The shell lives on the heap and stays at one address, because the constructor and open()
    // hand out lambdas that capture this.
    std::unique_ptr<Shell> shell(
        new Shell(std::move(builder), std::move(context), std::move(*loop), std::move(*key)));
    // Services start in the builder's order. The first failure ends the build: later services are
    // not initialised, and the shell is destroyed on return.
    for (auto& service : shell->builder_.services_) {
        if (!service.init)
            continue;
        if (auto ok = service.init(); !ok)
            return fail("PluginInitialization(" + debug_quoted(service.name) + ", " +
                            debug_quoted(ok.error().message) + ")",
                        ok.error().where);
    }
    return shell;
}

// Members are initialised in the order the class declares them, so bridge_, declared last, finds
// the loop, context and groups it is given already constructed. The body must read context_ and
// builder_, since the parameters have been moved from.
Shell::Shell(Builder builder, Context context, std::unique_ptr<platform::EventLoop> loop,
             std::string key)
    : builder_(std::move(builder)), context_(std::move(context)), loop_(std::move(loop)),
      bridge_(*loop_, *context_.permissions, std::move(key), groups_, builder_.handler_) {
    groups_.emplace("path", path_group(platform::known_directories(context_.config.identifier)));
    // A delivery whose window is no longer in the list is dropped.
    groups_.emplace("event", event_group(events_, [this](std::vector<EventDelivery> deliveries) {
                        for (const auto& delivery : deliveries)
                            if (const Windows::Entry* entry = windows_.find(delivery.webview))
                                entry->window->run_script(delivery.script);
                    }));
    groups_.emplace("window", window_group(windows_, *loop_, runtime_));
    groups_.emplace("webview", webview_group(windows_, *loop_));
    groups_.emplace("app", app_group(context_.config, context_.package));
    // Registered, with none of their commands in this shell yet.
    for (const char* name : {"resources", "image", "menu", "__ORVIX_CHANNEL__"})
        groups_.emplace(name, takes_nothing);
}

Result<platform::Window*> Shell::open(const WindowConfig& config) {
    platform::WebViewSetup setup = web_view_setup(context_, config, bridge_.key());
    setup.on_message = [this](platform::Window& from, std::string page_url, std::string text,
                              platform::MessageReply reply) {
        bridge_.on_message(from, page_url, text, std::move(reply));
    };
    // A new page replaces the one before it, so what the registry holds under this label is
    // dropped at each load.
    setup.on_load_started = [this](platform::Window& window) { events_->forget(window.label()); };
    auto window = loop_->create_window(config, std::move(setup), [this](platform::Window& gone) {
        events_->forget(gone.label());
        // Removed before the test below: a closing window still in the list would keep it from
        // ever being empty, and the loop would not quit.
        windows_.remove(gone.label());
        // The last window's destruction raises an exit request; nothing vetoes it.
        if (windows_.empty())
            loop_->quit(0);
    });
    // A window joins the list only when its creation succeeded; on failure the list is unchanged
    // and the caller gets the error.
    if (window)
        windows_.add(**window, config);
    return window;
}

int Shell::run() {
    return loop_->run([this] {
        for (const auto& window : context_.config.windows) {
            if (!window.create)
                continue;
            if (auto opened = open(window); !opened) {
                const std::string report = panic_report(
                    "main", opened.error().where, "Failed to setup app: " + opened.error().message);
                std::fwrite(report.data(), 1, report.size(), stderr);
                // The return skips the remaining configured windows.
                loop_->quit(101);
                return;
            }
        }
    });
}

// Runs in the same order as the initialisation, not in reverse. run() does not call it, so the
// shell's owner has to.
void Shell::exit() {
    for (auto& service : builder_.services_)
        if (service.on_exit)
            service.on_exit();
}

} // namespace orvix
