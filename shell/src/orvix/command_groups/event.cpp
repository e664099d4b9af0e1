/*
 * Keeps one list of the pages' event listeners behind a mutex and turns an emitted event into one
 * script for each web view concerned. The command handlers read their arguments, stop at the first
 * bad one, and use the registry with the caller's own web view label. Emitting collects ids and
 * callbacks under the lock, builds the scripts after it is released, and returns them for the sink
 * to run. Whoever owns the pages must call forget when a page goes, or its entries keep counting
 * towards the limit and keep receiving scripts.
 */
#include "orvix/command_groups/event.hpp"

#include "orvix/args.hpp"
#include "orvix/commands.hpp"
#include "orvix/wire/json_text.hpp"

#include <algorithm>

namespace orvix {

Result<std::uint32_t> EventRegistry::listen(std::string_view webview, std::string_view event,
                                            std::optional<std::string_view> target,
                                            std::uint32_t handler) {
    const std::lock_guard lock(mutex_);
    // The count covers the web view's listeners for all events together. It is taken under the
    // same lock as the insertion, so two threads cannot both see 999 and both add one.
    const auto held = std::ranges::count(listeners_, webview, &Listener::webview);
    if (static_cast<std::size_t>(held) >= kMaxListenersPerPage) {
        return fail("too many event listeners on this page (at most " +
                    std::to_string(kMaxListenersPerPage) + ")");
    }
    // Ids start at 1 and are shared by all web views; a refused call returns earlier and uses
    // none.
    const std::uint32_t id = ++last_id_;
    // Without a target the listener is filed under its own web view's label, so emit_to "main"
    // reaches the listeners of page "main" that named no target.
    listeners_.push_back(Listener{std::string(webview), std::string(event),
                                  std::string(target.value_or(webview)), id, handler});
    return id;
}

void EventRegistry::unlisten(std::string_view webview, std::string_view event, std::uint32_t id) {
    const std::lock_guard lock(mutex_);
    // All three must match: an id alone would let one page remove another page's listener, since
    // ids are drawn from one sequence.
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.id == id && listener.event == event && listener.webview == webview;
    });
}

void EventRegistry::forget(std::string_view webview) {
    const std::lock_guard lock(mutex_);
    std::erase_if(listeners_,
                  [&](const Listener& listener) { return listener.webview == webview; });
}

std::vector<EventDelivery> EventRegistry::emit(std::string_view event,
                                               const nlohmann::json& payload) const {
    return deliveries(event, std::nullopt, payload);
}

std::vector<EventDelivery> EventRegistry::emit_to(std::string_view target, std::string_view event,
                                                  const nlohmann::json& payload) const {
    return deliveries(event, target, payload);
}

std::vector<EventDelivery> EventRegistry::deliveries(std::string_view event,
                                                     std::optional<std::string_view> target,
                                                     const nlohmann::json& payload) const {
    // Per web view: the listeners' ids and callbacks, in registration order.
    std::vector<std::pair<std::string, std::string>> calls;
    {
        const std::lock_guard lock(mutex_);
        for (const Listener& listener : listeners_) {
            // With no target only the event name counts, which is how emit reaches listeners
            // whatever target they registered.
            if (listener.event != event || (target && listener.target != *target)) {
                continue;
            }
            // A vector searched linearly, not a map, keeps the web views in the order of their
            // first matching listener.
            auto view = std::ranges::find(calls, listener.webview,
                                          &std::pair<std::string, std::string>::first);
            if (view == calls.end()) {
                view = calls.insert(calls.end(), {listener.webview, {}});
            }
            // Builds a flat list of id and callback, left open: listeners 1 and 3 with callbacks
            // 10 and 12 give "[1,10,3,12". The closing bracket comes with the end of the script.
            view->second.append(view->second.empty() ? "[" : ",")
                .append(std::to_string(listener.id))
                .append(",")
                .append(std::to_string(listener.handler));
        }
    }
    // Nobody listens, so the payload is not serialized at all.
    if (calls.empty()) {
        return {};
    }
    // The name and the payload are written once as JSON, which is also a script literal.
    const std::string name = json_text(nlohmann::json(event));
    const std::string payload_text = json_text(payload);
    std::vector<EventDelivery> out;
    out.reserve(calls.size());
    for (auto& [webview, pairs] : calls) {
        // The loop steps by two over that flat list: calls[i] is the event id, calls[i + 1] the
        // callback. The payload is one argument shared by all calls, so it appears once in the
        // script.
        std::string script = "(function (name, payload, calls) { const dispatch = "
                             "window.__ORVIX_INTERNALS__.dispatchEvent; for (let i = 0; i < "
                             "calls.length; i += 2) dispatch({ event: name, id: calls[i], "
                             "payload }, calls[i + 1]); })(";
        script.reserve(script.size() + name.size() + payload_text.size() + pairs.size() + 8);
        script.append(name)
            .append(",")
            .append(payload_text)
            .append(",")
            .append(pairs)
            .append("]);");
        out.push_back(EventDelivery{std::move(webview), std::move(script)});
    }
    return out;
}

namespace {

// The first failure among a command's arguments, read in order, answers the call.
template <typename T> bool failed(const Result<T>& argument, const Responder& respond) {
    // True means the call has been answered already, so the caller must return without responding
    // again.
    if (!argument) {
        respond(failure(argument.error().message));
    }
    return !argument;
}

} // namespace

Handler event_group(std::shared_ptr<EventRegistry> registry, EventSink deliver, EventHeard heard) {
    const auto listen = [registry](Request& request, const Responder& respond) {
        const auto event = string_arg(request, "event");
        if (failed(event, respond)) {
            return;
        }
        const auto target = optional_string_arg(request, "target");
        if (failed(target, respond)) {
            return;
        }
        const auto handler = u32_arg(request, "handler");
        if (failed(handler, respond)) {
            return;
        }
        const auto id = registry->listen(request.webview, *event, *target, *handler);
        respond(id ? success(*id) : failure(id.error().message));
    };
    const auto unlisten = [registry](Request& request, const Responder& respond) {
        const auto event = string_arg(request, "event");
        if (failed(event, respond)) {
            return;
        }
        const auto id = u32_arg(request, "eventId");
        if (failed(id, respond)) {
            return;
        }
        // The answer is null even when nothing matched.
        registry->unlisten(request.webview, *event, *id);
        respond(success(nullptr));
    };
    const auto emit = [registry, deliver, heard](bool to_target) {
        return [registry, deliver, heard, to_target](Request& request, const Responder& respond) {
            const auto event = string_arg(request, "event");
            if (failed(event, respond)) {
                return;
            }
            // For emit the empty string only fills the type: it counts as a success, and the
            // target is not read afterwards.
            const auto target = to_target ? string_arg(request, "target") : std::string();
            if (failed(target, respond)) {
                return;
            }
            const auto payload = value_arg(request, "payload");
            if (failed(payload, respond)) {
                return;
            }
            // The registry's lock is already released here, so the sink may use the registry
            // itself.
            deliver(to_target ? registry->emit_to(*target, *event, **payload)
                              : registry->emit(*event, **payload));
            // An empty std::function throws when called, hence the test. The native listeners run
            // before the page gets its answer.
            if (heard && !to_target) {
                heard(Event{*event, **payload, request.webview});
            }
            respond(success(nullptr));
        };
    };
    return command_table({
        {"listen", listen},
        {"unlisten", unlisten},
        {"emit", emit(false)},
        {"emit_to", emit(true)},
    });
}

} // namespace orvix
