/*
 * Builds the command tables for windows and their web views. Queries are answered straight from
 * the handler, while most changes go from the handler to a worker, which posts them to the main
 * thread. Handlers first resolve the target window, so a bad label or an unknown window is
 * answered before other work. Posted work carries the window's label, not its entry, and looks it
 * up again when it runs. The window table, event loop and runtime are captured by reference, so
 * they must outlive the handlers and the work still queued.
 */
#include "orvix/command_groups/window.hpp"

#include "orvix/args.hpp"
#include "orvix/command_groups/window_setters.hpp"
#include "orvix/commands.hpp"
#include "orvix/platform/system.hpp"

namespace orvix {
namespace {

// A double press on the page's title bar does what the user chose for title bars, where the
// system lets them choose (macOS), and toggles maximize elsewhere; a window that may not be
// resized is not maximized by it, nor one that may not be minimized minimized.
void title_bar_double_click(Windows::Entry& entry) {
    switch (platform::title_bar_double_click()) {
    case TitleBarDoubleClick::toggle_maximize:
        if (entry.config.resizable) {
            // toggle() is reached only past the resizable check, so a press that may not maximize
            // leaves the record of what was last asked untouched.
            entry.window->set_maximized(entry.maximize.toggle());
        }
        break;
    case TitleBarDoubleClick::minimize:
        if (entry.config.minimizable) {
            entry.window->minimize();
        }
        break;
    case TitleBarDoubleClick::nothing:
        break;
    }
}

using nlohmann::json;

// The casts drop any fraction, so pages receive whole numbers: 10.7 becomes 10 and -10.7 becomes
// -10.
json position(platform::Point p) {
    return {{"x", static_cast<long long>(p.x)}, {"y", static_cast<long long>(p.y)}};
}

json size(platform::Size s) {
    return {{"width", static_cast<long long>(s.width)},
            {"height", static_cast<long long>(s.height)}};
}

// Having no monitor is an answer, null, and not a failure.
json monitor(const std::optional<platform::Monitor>& m) {
    if (!m) {
        return nullptr;
    }
    // An unnamed monitor gets a null name instead of empty text. The scale is passed on without a
    // cast, so a factor such as 1.5 keeps its fraction.
    return {{"name", m->name.empty() ? json(nullptr) : json(m->name)},
            {"position", position(m->position)},
            {"size", size(m->size)},
            {"workArea", {{"position", position(m->work_position)}, {"size", size(m->work_size)}}},
            {"scaleFactor", m->scale}};
}

// The label of the window a command acts on: the one named by `label`, else the caller's.
Result<std::string> target_label(const Request& request) {
    auto label = optional_string_arg(request, "label");
    if (!label) {
        return tl::unexpected(std::move(label.error()));
    }
    // An empty label counts as none given. That also makes the dereference valid, since it is
    // reached only when a non-empty label is present.
    return label->value_or("").empty() ? request.window : **label;
}

// The window a command acts on. When there is none, the failure is answered here and the
// result is null.
template <typename W> auto* target(W& windows, const Request& request, const Responder& respond) {
    // A null result means the request has been answered, so callers must return without
    // responding. The label error is tested first because the entry is null in both cases, and a
    // malformed label should not be reported as a missing window.
    auto label = target_label(request);
    auto* entry = label ? windows.find(*label) : nullptr;
    if (!label) {
        respond(failure(label.error().message));
    } else if (entry == nullptr) {
        respond(failure("window not found"));
    }
    return entry;
}

// An answer read from the window's state on the main thread.
using Query = json (*)(const platform::WindowState&, const WindowConfig&);

// The query is a plain function pointer, which the captureless lambdas below convert to; a lambda
// with a capture would not fit this table.
struct StateQuery {
    std::string_view name;
    Query query;
};

// Each row picks its value from the window's current state or from its configuration. Only
// maximizable, minimizable and closable come from the configuration; the others, is_resizable
// included, are read from the state.
constexpr StateQuery kStateQueries[] = {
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

// Work on one window, done on the main thread. The window is looked up when the work runs:
// it may have closed in between.
using WindowWork = void (*)(Windows::Entry&);

// A setter: its arguments are read as the request arrives, and a worker hands the operation
// to the main thread and answers null once it is handed over.
Command setter_command(const WindowSetter& setter, Windows& windows, platform::EventLoop& loop,
                       Runtime& runtime) {
    // The reader is copied into the handler, which therefore does not depend on the setter object
    // after this function returns.
    return {setter.name, [&windows, &loop, &runtime, read = setter.read](Request& request,
                                                                         const Responder& respond) {
                // Only the presence of a window matters here. The entry is not kept, because the
                // window may close before the work runs.
                if (target(windows, request, respond) == nullptr) {
                    return;
                }
                // Arguments are read now, so a bad one is answered with its failure and nothing is
                // handed to a worker.
                auto asked = read(request);
                if (!asked) {
                    respond(failure(asked.error().message));
                    return;
                }
                // Dereferencing the label without a check is valid because target() has already
                // resolved the same request. The worker only passes the window table along; it is
                // used inside the posted work, on the main thread.
                runtime.spawn([&windows, &loop, label = *target_label(request),
                               asked = *std::move(asked), respond] {
                    loop.post_to_main([&windows, label, asked] {
                        if (Windows::Entry* entry = windows.find(label)) {
                            carry_out(*entry, asked);
                        }
                    });
                    // Null means that the work was queued, not that it was carried out: if the
                    // window closes in between, the work does nothing and the page still has its
                    // null.
                    respond(success(nullptr));
                });
            }};
}

// Opens a window from the description in `options`, once this delivery is over (a web view
// is not made inside another one's message), and answers then: null, or the refusal.
Command create_command(std::string_view name, platform::EventLoop& loop,
                       const WindowLifecycle& lifecycle) {
    // The create function is copied out of the lifecycle, which is a parameter of the group
    // function and is gone once that returns.
    return {name, [&loop, create = lifecycle.create](Request& request, const Responder& respond) {
                auto options = value_arg(request, "options");
                if (!options) {
                    respond(failure(options.error().message));
                    return;
                }
                // The options are copied into the posted work, which runs after this handler has
                // returned. The responder goes along too, since the answer depends on whether the
                // window could be made.
                loop.post_to_main([create, options = **options, respond] {
                    auto made = create(options);
                    respond(made ? success(nullptr) : failure(made.error().message));
                });
            }};
}

// Destroys the window at once, without asking its page, once a worker has handed it over.
Command destroy_command(Windows& windows, platform::EventLoop& loop, Runtime& runtime,
                        const WindowLifecycle& lifecycle) {
    return {"destroy", [&windows, &loop, &runtime,
                        destroy = lifecycle.destroy](Request& request, const Responder& respond) {
                if (target(windows, request, respond) == nullptr) {
                    return;
                }
                // The label is passed to the destroy function as it is, with no second lookup
                // here.
                runtime.spawn([&loop, destroy, label = *target_label(request), respond] {
                    loop.post_to_main([destroy, label] { destroy(label); });
                    respond(success(nullptr));
                });
            }};
}

} // namespace

Handler window_group(Windows& windows, platform::EventLoop& loop, Runtime& runtime,
                     WindowLifecycle lifecycle) {
    // A worker hands the work to the main thread and answers null once it is handed over.
    const auto hand_over = [&windows, &loop, &runtime](WindowWork work) {
        // Makes a handler out of one window operation. For "minimize": find the window, spawn a
        // worker with its label, post the operation to the main thread, answer null. The operation
        // is a function pointer and cannot capture, so commands with arguments need a handler of
        // their own.
        return [&windows, &loop, &runtime, work](Request& request, const Responder& respond) {
            if (target(windows, request, respond) == nullptr) {
                return;
            }
            runtime.spawn([&windows, &loop, work, label = *target_label(request), respond] {
                loop.post_to_main([&windows, work, label] {
                    if (Windows::Entry* entry = windows.find(label)) {
                        work(*entry);
                    }
                });
                respond(success(nullptr));
            });
        };
    };
    // Reads and acts in one step on the main thread, then answers: the toggle is decided
    // from what the shell last asked of the window, never from a state still on its way.
    const auto toggle_maximize = [&windows, &loop, &runtime](bool from_title_bar) {
        return [&windows, &loop, &runtime, from_title_bar](Request& request,
                                                           const Responder& respond) {
            if (target(windows, request, respond) == nullptr) {
                return;
            }
            runtime.spawn(
                [&windows, &loop, from_title_bar, label = *target_label(request), respond] {
                    // The responder travels into the posted work, unlike in hand_over, so the page
                    // is answered only after the toggle has been asked of the window.
                    loop.post_to_main([&windows, from_title_bar, label, respond] {
                        Windows::Entry* entry = windows.find(label);
                        if (entry != nullptr && from_title_bar) {
                            title_bar_double_click(*entry);
                        } else if (entry != nullptr) {
                            // maximize and unmaximize record what they ask in this same object, so
                            // a toggle that follows a maximize asks for the normal size, even if
                            // the window has not reported the change yet.
                            entry->window->set_maximized(entry->maximize.toggle());
                        }
                        // Outside both branches, so a window that closed in the meantime still
                        // gets its request answered, once.
                        respond(success(nullptr));
                    });
                });
        };
    };

    // Commands that only read answer within the handler itself; the ones wrapped in hand_over or
    // toggle_maximize pass through a worker.
    std::vector<Command> commands = {
        {"get_all_windows",
         [&windows](Request&, const Responder& respond) { respond(success(windows.labels())); }},
        {"available_monitors",
         [&loop](Request&, const Responder& respond) {
             json all = json::array();
             for (const auto& m : loop.monitors()) {
                 all.push_back(monitor(m));
             }
             respond(success(std::move(all)));
         }},
        {"primary_monitor",
         [&loop](Request&, const Responder& respond) {
             respond(success(monitor(loop.primary_monitor())));
         }},
        {"cursor_position",
         [&loop](Request&, const Responder& respond) {
             respond(success(position(loop.cursor_position())));
         }},
        {"monitor_from_point",
         [&loop](Request& request, const Responder& respond) {
             const auto x = value_arg(request, "x"), y = value_arg(request, "y");
             // The order matters: each argument must be known to be present before it is
             // dereferenced. Numeric text such as "12" is refused, while whole and fractional
             // numbers both pass.
             if (!x || !y || !(*x)->is_number() || !(*y)->is_number()) {
                 respond(failure("invalid args for command `monitor_from_point`: "
                                 "expected numbers `x` and `y`"));
                 return;
             }
             respond(success(monitor(loop.monitor_at({(*x)->get<double>(), (*y)->get<double>()}))));
         }},
        {"current_monitor",
         [&windows](Request& request, const Responder& respond) {
             // No else branch is needed: when there is no window, target() has already sent the
             // failure.
             if (const auto* entry = target(windows, request, respond)) {
                 respond(success(monitor(entry->window->current_monitor())));
             }
         }},
        {"minimize", hand_over([](Windows::Entry& e) { e.window->minimize(); })},
        {"maximize",
         hand_over([](Windows::Entry& e) { e.window->set_maximized(e.maximize.ask(true)); })},
        {"unmaximize",
         hand_over([](Windows::Entry& e) { e.window->set_maximized(e.maximize.ask(false)); })},
        {"set_fullscreen",
         [&windows, &loop, &runtime](Request& request, const Responder& respond) {
             if (target(windows, request, respond) == nullptr) {
                 return;
             }
             // Read here because the value has to be captured for the posted work, which is why
             // this command does not use hand_over.
             const auto on = ArgumentReader<bool>::read(request, "value");
             if (!on) {
                 respond(failure(on.error().message));
                 return;
             }
             runtime.spawn([&windows, &loop, label = *target_label(request), on = *on, respond] {
                 loop.post_to_main([&windows, label, on] {
                     if (Windows::Entry* entry = windows.find(label)) {
                         entry->window->set_fullscreen(on);
                     }
                 });
                 respond(success(nullptr));
             });
         }},
        destroy_command(windows, loop, runtime, lifecycle),
        create_command("create", loop, lifecycle),
        {"close", hand_over([](Windows::Entry& e) { e.window->close(); })},
        {"start_dragging", hand_over([](Windows::Entry& e) { e.window->start_dragging(); })},
        {"toggle_maximize", toggle_maximize(false)},
        {"internal_toggle_maximize", toggle_maximize(true)},
    };
    // The remaining commands come from tables, so a new state query needs only a row in
    // kStateQueries.
    for (const StateQuery& query : kStateQueries) {
        // Copies the function pointer, so the handler holds no reference to the loop variable.
        commands.push_back({query.name, [&windows, query = query.query](Request& request,
                                                                        const Responder& respond) {
                                if (const auto* entry = target(windows, request, respond)) {
                                    // The state is fetched anew for each request, so an answer
                                    // reflects the window at that moment and not when the table
                                    // was built.
                                    respond(success(query(entry->window->state(), entry->config)));
                                }
                            }});
    }
    for (const WindowSetter& setter : window_setters()) {
        commands.push_back(setter_command(setter, windows, loop, runtime));
    }
    return command_table(std::move(commands));
}

// A window and its web view share one label here, so these commands find their web view through
// the window table and reuse the same target lookup.
Handler webview_group(Windows& windows, platform::EventLoop& loop, Runtime& runtime,
                      WindowLifecycle lifecycle) {
    std::vector<Command> commands = {
        {"get_all_webviews",
         [&windows](Request&, const Responder& respond) {
             json all = json::array();
             for (const auto& label : windows.labels()) {
                 // A window labelled "main" is listed as label "main" with windowLabel "main".
                 all.push_back({{"label", label}, {"windowLabel", label}});
             }
             respond(success(std::move(all)));
         }},
        {"webview_position",
         [&windows](Request& request, const Responder& respond) {
             if (target(windows, request, respond) != nullptr) {
                 respond(success(position({0, 0}))); // the web view fills its window
             }
         }},
        {"webview_size",
         [&windows](Request& request, const Responder& respond) {
             if (const auto* entry = target(windows, request, respond)) {
                 // The web view fills its window, so its size is the window's inner size, without
                 // the frame.
                 respond(success(size(entry->window->state().inner_size)));
             }
         }},
        {"print",
         [&windows, &loop](Request& request, const Responder& respond) {
             if (const auto* entry = target(windows, request, respond)) {
                 // After the answer: the print dialog runs a loop of its own.
                 loop.post_to_main([&windows, label = entry->window->label()] {
                     if (const Windows::Entry* e = windows.find(label)) {
                         e->window->print();
                     }
                 });
                 respond(success(nullptr));
             }
         }},
        {"internal_toggle_devtools",
         [&windows](Request& request, const Responder& respond) {
             if (target(windows, request, respond) != nullptr) {
                 respond(success(nullptr));
             }
         }},
        {"set_webview_position",
         [&windows](Request& request, const Responder& respond) {
             // Exactly one failure is sent either way: target() reports an unknown window, this
             // branch explains the refusal for a known one.
             if (target(windows, request, respond) != nullptr) {
                 respond(failure("the web view fills its window: it has no position of its own "
                                 "(move the window with set_position)"));
             }
         }},
        {"webview_close",
         [&windows, &loop](Request& request, const Responder& respond) {
             if (const auto* entry = target(windows, request, respond)) {
                 // Closing the web view closes its whole window. The close is posted and the label
                 // copied, so the window is looked up again and nothing happens if it has gone by
                 // then.
                 loop.post_to_main([&windows, label = entry->window->label()] {
                     if (const Windows::Entry* e = windows.find(label)) {
                         e->window->close();
                     }
                 });
                 respond(success(nullptr));
             }
         }},
        create_command("create_webview_window", loop, lifecycle),
    };
    // These setters take the same path as the window ones: arguments read at once, a worker, then
    // the main thread.
    for (const WindowSetter& setter : webview_setters()) {
        commands.push_back(setter_command(setter, windows, loop, runtime));
    }
    return command_table(std::move(commands));
}

} // namespace orvix
