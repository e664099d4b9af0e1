/*
 * Keeps the listeners that webviews register for named events and turns an emitted event into
 * scripts that call them. event_group reads the command's arguments and works on a shared
 * EventRegistry; its emit and emit_to return one script for each webview with a matching listener,
 * and the handler passes these to the sink. The registry's methods share one listener list under a
 * mutex, which is free again before the sink runs.
 */
#include "orvix/groups/event.hpp"

#include <algorithm>

namespace orvix {

namespace {

using nlohmann::json;

// Invalid UTF-8 is written as the replacement character; with the library's default handler dump
// would throw.
std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::uint32_t EventRegistry::listen(std::string_view webview, std::string_view event,
                                    std::optional<std::string_view> target, std::uint32_t handler) {
    const std::lock_guard lock(mutex_);
    // One counter serves the whole registry, across webviews and events, and it moves under the
    // lock so that concurrent calls get different ids.
    const std::uint32_t id = ++last_id_;
    // Without a target the listener is filed under its own webview's name, so emit_to with that
    // name reaches it.
    listeners_.push_back(Listener{std::string(webview), std::string(event),
                                  std::string(target.value_or(webview)), id, handler});
    return id;
}

void EventRegistry::unlisten(std::string_view webview, std::string_view event, std::uint32_t id) {
    const std::lock_guard lock(mutex_);
    // Id, event and webview must all match, so a webview cannot remove a listener that another one
    // registered. No match removes nothing.
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.id == id && listener.event == event && listener.webview == webview;
    });
}

void EventRegistry::forget(std::string_view webview) {
    const std::lock_guard lock(mutex_);
    // Compares the registering webview, not the target: listeners that other webviews aimed at
    // this name stay.
    std::erase_if(listeners_,
                  [&](const Listener& listener) { return listener.webview == webview; });
}

std::vector<EventDelivery> EventRegistry::emit(std::string_view event, const json& payload) const {
    return deliveries(event, std::nullopt, payload);
}

std::vector<EventDelivery> EventRegistry::emit_to(std::string_view target, std::string_view event,
                                                  const json& payload) const {
    return deliveries(event, target, payload);
}

// Without a target, listeners for the event match whatever target they were filed under. If
// "main", "side" and "main" listen with ids 1, 2 and 3, the result is two deliveries, and the
// script for "main" dispatches to 1 and then 3.
std::vector<EventDelivery> EventRegistry::deliveries(std::string_view event,
                                                     std::optional<std::string_view> target,
                                                     const json& payload) const {
    // The event's name and payload are written once as JSON, which is also a script literal.
    const std::string name = dump(json(event));
    const std::string payload_text = dump(payload);
    std::vector<EventDelivery> out;
    // Taken after the JSON is written, so a large payload does not hold up other callers.
    const std::lock_guard lock(mutex_);
    for (const Listener& listener : listeners_) {
        if (listener.event != event || (target && listener.target != *target)) {
            continue;
        }
        auto delivery = std::ranges::find(out, listener.webview, &EventDelivery::webview);
        if (delivery == out.end()) {
            delivery = out.insert(out.end(), EventDelivery{listener.webview, {}});
        }
        delivery->script += "window.__ORVIX_INTERNALS__.dispatchEvent({\"event\":" + name +
                            ",\"id\":" + std::to_string(listener.id) +
                            ",\"payload\":" + payload_text + "}," +
                            std::to_string(listener.handler) + ");";
    }
    return out;
}

Handler event_group(std::shared_ptr<EventRegistry> registry, EventSink deliver) {
    return [registry = std::move(registry),
            deliver = std::move(deliver)](Request& request, const Responder& respond) {
        const std::string& command = request.command;
        if (command != "listen" && command != "unlisten" && command != "emit" &&
            command != "emit_to") {
            // Not a command of this group: it is left unanswered, and false says so.
            return false;
        }
        auto event = string_arg(request, "event");
        if (!event) {
            respond(failure(std::move(event.error().message)));
            return true;
        }
        // The arguments after `event`, read in order; the first failure is the answer.
        std::optional<Error> error;
        // Unwraps one argument. A failure is kept unless an earlier one is already there, and an
        // empty value is returned so that the reading can go on; the branches below check error
        // before they use what they read.
        const auto take = [&](auto result) {
            if (!result && !error) {
                error = std::move(result.error());
            }
            using Value = typename decltype(result)::value_type;
            return result ? *std::move(result) : Value{};
        };

        if (command == "listen") {
            const auto target = take(optional_string_arg(request, "target"));
            const auto handler = take(u32_arg(request, "handler"));
            if (!error) {
                respond(success(registry->listen(request.webview, *event, target, handler)));
            }
        } else if (command == "unlisten") {
            const auto id = take(u32_arg(request, "eventId"));
            if (!error) {
                registry->unlisten(request.webview, *event, id);
                respond(success(nullptr));
            }
        } else {
            // For emit the target is not read, so a malformed one cannot fail the command.
            const auto target =
                command == "emit_to" ? take(string_arg(request, "target")) : std::string();
            const auto payload = take(value_arg(request, "payload"));
            if (!error) {
                deliver(command == "emit" ? registry->emit(*event, payload)
                                          : registry->emit_to(target, *event, payload));
                respond(success(nullptr));
            }
        }
        if (error) {
            respond(failure(std::move(error->message)));
        }
        return true;
    };
}

} // namespace orvix
