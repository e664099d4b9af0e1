/*
 * Answers the page's window and web view commands. Each factory returns a handler that compares
 * the command name, picks the window through `target`, and either reads its state at once or
 * passes a change to the main thread. Window changes go through HandOver, which carries labels
 * instead of window pointers, because a window may close before the work runs. A handler returns
 * false, without answering, for a name it does not know; otherwise it returns true. The window
 * registry, event loop and runtime are held by reference, so they must outlive the handlers and
 * the tasks these start.
 */
#include "orvix/groups/window.hpp"

#include <future>
#include <memory>

namespace orvix {
namespace {

using nlohmann::json;

// The page gets whole numbers: the cast drops any fractional part instead of rounding it.
json position(platform::Point p) {
    return {{"x", static_cast<long long>(p.x)}, {"y", static_cast<long long>(p.y)}};
}

json size(platform::Size s) {
    return {{"width", static_cast<long long>(s.width)},
            {"height", static_cast<long long>(s.height)}};
}

// No monitor becomes JSON null, so the page can tell it from a real one. A monitor with an empty
// name still yields an object, with null as its `name`.
json monitor(const std::optional<platform::Monitor>& m) {
    if (!m)
        return nullptr;
    return {{"name", m->name.empty() ? json(nullptr) : json(m->name)},
            {"position", position(m->position)},
            {"size", size(m->size)},
            {"workArea", {{"position", position(m->work_position)}, {"size", size(m->work_size)}}},
            {"scaleFactor", m->scale}};
}

// The window a command acts on: the one named by `label`, else the caller's. When there
// is none, the failure is answered here and the result is null.
const Windows::Entry* target(const Windows& windows, const Request& request,
                             const Responder& respond) {
    // Fails for a bytes payload or a label that is not a string. A missing or null label is no
    // failure and falls through to the caller's window.
    auto label = optional_string_arg(request, "label");
    if (!label) {
        respond(failure(label.error().message));
        return nullptr;
    }
    // An empty label counts as no label. Both arms are existing strings, so `name` refers to one
    // of them without a copy and is valid only while `label` and `request` live.
    const std::string& name = label->value_or("").empty() ? request.window : **label;
    const Windows::Entry* entry = windows.find(name);
    if (entry == nullptr)
        respond(failure("window not found"));
    return entry;
}

// An answer read from the window's state on the main thread.
using Query = json (*)(const platform::WindowState&, const WindowConfig&);

// Lookup table from command name to answer. The lambdas capture nothing, which lets them convert
// to the plain Query pointer. Most answers come from the live state, but `is_maximizable`,
// `is_minimizable` and `is_closable` come from the window's configuration.
const std::map<std::string_view, Query, std::less<>> kStateQueries = {
    {"title", [](auto& s, auto&) { return json(s.title); }},
    {"inner_size", [](auto& s, auto&) { return size(s.inner_size); }},
    {"outer_size", [](auto& s, auto&) { return size(s.outer_size); }},
    {"inner_position", [](auto& s, auto&) { return position(s.inner_position); }},
    {"outer_position", [](auto& s, auto&) { return position(s.outer_position); }},
    {"scale_factor", [](auto& s, auto&) { return json(s.scale); }},
    {"is_fullscreen", [](auto& s, auto&) { return json(s.fullscreen); }},
    {"is_minimized", [](auto& s, auto&) { return json(s.minimized); }},
    {"is_maximized", [](auto& s, auto&) { return json(s.maximized); }},
    {"is_focused", [](auto& s, auto&) { return json(s.focused); }},
    {"is_decorated", [](auto& s, auto&) { return json(s.decorated); }},
    {"is_resizable", [](auto& s, auto&) { return json(s.resizable); }},
    {"is_visible", [](auto& s, auto&) { return json(s.visible); }},
    {"is_enabled", [](auto& s, auto&) { return json(s.enabled); }},
    {"is_always_on_top", [](auto& s, auto&) { return json(s.always_on_top); }},
    {"is_maximizable", [](auto&, auto& c) { return json(c.maximizable); }},
    {"is_minimizable", [](auto&, auto& c) { return json(c.minimizable); }},
    {"is_closable", [](auto&, auto& c) { return json(c.closable); }},
    {"theme", [](auto& s, auto&) { return json(s.dark ? "dark" : "light"); }},
};

// Window work for the main thread, handed over by a worker. The window is looked up
// again when the work runs: it may have closed in between.
class HandOver {
  public:
    HandOver(const Windows& windows, platform::EventLoop& loop, Runtime& runtime)
        : windows_(windows), loop_(loop), runtime_(runtime) {}

    // Success here means that the work was queued, not that it was done: the worker answers right
    // after posting, and a window that has closed by then is skipped silently.
    void run(std::string label, const Responder& respond, void (*work)(platform::Window&)) {
        runtime_.spawn([this, label = std::move(label), respond, work] {
            post(label, work);
            respond(success(nullptr));
        });
    }

    // Asks the main thread whether the window is maximized, then maximizes or restores it.
    void toggle_maximize(std::string label, const Responder& respond) {
        // The worker captures `this`, so the HandOver object must still exist when the task runs.
        runtime_.spawn([this, label = std::move(label), respond] {
            // The promise is shared because both the worker and the posted closure need it, and a
            // closure holding a shared pointer stays copyable.
            auto asked = std::make_shared<std::promise<bool>>();
            auto maximized = asked->get_future();
            loop_.post_to_main([this, label, asked] {
                const Windows::Entry* entry = windows_.find(label);
                // A window that has closed reads as not maximized. The promise must be set in this
                // case too, or the worker would wait forever.
                asked->set_value(entry && entry->window->state().maximized);
            });
            // `get` blocks until the main thread has run the question, so this must run on a
            // worker: on the main thread it would wait for itself. The unary plus turns each
            // lambda into a function pointer, giving both arms of the conditional the same type.
            post(
                label, maximized.get() ? +[](platform::Window& w) { w.unmaximize(); }
                                       : +[](platform::Window& w) { w.maximize(); });
            respond(success(nullptr));
        });
    }

  private:
    // Captures the label by value, since the caller's string may be gone when the main thread gets
    // to the closure.
    void post(const std::string& label, void (*work)(platform::Window&)) {
        loop_.post_to_main([this, label, work] {
            if (const Windows::Entry* entry = windows_.find(label))
                work(*entry->window);
        });
    }

    const Windows& windows_;
    platform::EventLoop& loop_;
    Runtime& runtime_;
};

} // namespace

Handler window_group(const Windows& windows, platform::EventLoop& loop, Runtime& runtime) {
    // Shared so that copies of the handler use one HandOver at a fixed address; its tasks keep a
    // pointer to it.
    auto hand_over = std::make_shared<HandOver>(windows, loop, runtime);
    return [&windows, &loop, hand_over](Request& request, const Responder& respond) {
        const std::string_view command = request.command;
        if (command == "get_all_windows") {
            respond(success(windows.labels()));
            return true;
        }
        // These commands concern the screen and not a window, so they are answered before `target`
        // and work without a valid label.
        if (command == "available_monitors" || command == "primary_monitor" ||
            command == "cursor_position" || command == "monitor_from_point") {
            if (command == "available_monitors") {
                json all = json::array();
                for (const auto& m : loop.monitors())
                    all.push_back(monitor(m));
                respond(success(std::move(all)));
            } else if (command == "primary_monitor") {
                respond(success(monitor(loop.primary_monitor())));
            } else if (command == "cursor_position") {
                respond(success(position(loop.cursor_position())));
            } else {
                const auto x = value_arg(request, "x"), y = value_arg(request, "y");
                // The first two tests catch a bytes payload. A missing coordinate arrives as JSON
                // null and fails `is_number`, so it needs no test of its own.
                if (!x || !y || !x->is_number() || !y->is_number()) {
                    respond(failure("invalid args for command `monitor_from_point`: "
                                    "expected numbers `x` and `y`"));
                    return true;
                }
                respond(success(monitor(loop.monitor_at({x->get<double>(), y->get<double>()}))));
            }
            return true;
        }

        // The name is checked before `target` because `target` may answer. Were it called for an
        // unknown name, the false returned here would lead `dispatch` to answer a second time.
        const auto query = kStateQueries.find(command);
        const bool known = query != kStateQueries.end() || command == "current_monitor" ||
                           command == "minimize" || command == "toggle_maximize" ||
                           command == "internal_toggle_maximize" || command == "close" ||
                           command == "start_dragging";
        if (!known)
            return false;
        const Windows::Entry* entry = target(windows, request, respond);
        // `target` has already sent the failure, so the request counts as taken.
        if (entry == nullptr)
            return true;
        platform::Window& window = *entry->window;
        const WindowConfig& config = entry->config;
        // The last two branches differ for a window that is not resizable: `toggle_maximize` still
        // goes ahead, while `internal_toggle_maximize` answers success and changes nothing.
        if (query != kStateQueries.end())
            respond(success(query->second(window.state(), config)));
        else if (command == "current_monitor")
            respond(success(monitor(window.current_monitor())));
        else if (command == "minimize")
            hand_over->run(window.label(), respond, [](platform::Window& w) { w.minimize(); });
        else if (command == "close")
            hand_over->run(window.label(), respond, [](platform::Window& w) { w.close(); });
        else if (command == "start_dragging")
            hand_over->run(window.label(), respond,
                           [](platform::Window& w) { w.start_dragging(); });
        else if (command == "toggle_maximize" || config.resizable)
            hand_over->toggle_maximize(window.label(), respond);
        else // internal_toggle_maximize of a window that cannot be resized
            respond(success(nullptr));
        return true;
    };
}

Handler webview_group(const Windows& windows, platform::EventLoop& loop) {
    return [&windows, &loop](Request& request, const Responder& respond) {
        const std::string_view command = request.command;
        if (command == "get_all_webviews") {
            json all = json::array();
            // Each window is reported as holding one web view under the same label, so a window
            // "main" gives `label` and `windowLabel` both "main".
            for (const auto& label : windows.labels())
                all.push_back({{"label", label}, {"windowLabel", label}});
            respond(success(std::move(all)));
            return true;
        }
        // As in the window group, unknown names must leave before `target` can answer.
        if (command != "print" && command != "webview_position" && command != "webview_size" &&
            command != "internal_toggle_devtools")
            return false;
        const Windows::Entry* entry = target(windows, request, respond);
        if (entry == nullptr)
            return true;
        platform::Window& window = *entry->window;
        if (command == "webview_position") {
            respond(success(position({0, 0}))); // the web view fills its window
        } else if (command == "webview_size") {
            respond(success(size(window.state().inner_size)));
        } else if (command == "print") {
            // After the answer: the print dialog runs a loop of its own.
            const std::string label = window.label();
            // Captures the label and not the entry, which may no longer exist when the closure
            // runs; in that case nothing is printed.
            loop.post_to_main([&windows, label] {
                if (const Windows::Entry* e = windows.find(label))
                    e->window->print();
            });
            respond(success(nullptr));
        } else {
            respond(success(nullptr));
        }
        return true;
    };
}

} // namespace orvix
