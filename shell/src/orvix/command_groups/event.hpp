#pragma once

// The event group: listeners that pages register for named events, and the scripts that
// deliver an emitted event to them. Commands and their arguments:
//   listen   { event, target?, handler }  handler: the page's callback id; answers the event id
//   unlisten { event, eventId }
//   emit     { event, payload? }          to every listener of the event
//   emit_to  { target, event, payload? }  to the listeners whose target is `target`
// A listener's target is the label given to listen, else the label of its own web view. A
// page may hold at most kMaxListenersPerPage listeners.

#include "orvix/error.hpp"
#include "orvix/request.hpp"
#include "orvix/running_app.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

// The most listeners one page may register; listen is refused beyond.
inline constexpr std::size_t kMaxListenersPerPage = 1000;

// Script to run in one web view: it hands an event to that page's listeners. The payload is
// written once per web view, whatever the number of its listeners.
struct EventDelivery {
    std::string webview;
    std::string script;
};

// The listeners of every web view. Safe to use from any thread.
class EventRegistry {
  public:
    // Returns the new listener's event id; fails when the page has too many already.
    Result<std::uint32_t> listen(std::string_view webview, std::string_view event,
                                 std::optional<std::string_view> target, std::uint32_t handler);
    // Removes the web view's listener; nothing happens when it has none with that id.
    void unlisten(std::string_view webview, std::string_view event, std::uint32_t id);
    // Drops every listener of a web view, whose page has gone (reloaded, navigated, closed).
    void forget(std::string_view webview);

    // One delivery per web view that has listeners for the event, in the order in which
    // the web views first registered one.
    std::vector<EventDelivery> emit(std::string_view event, const nlohmann::json& payload) const;
    std::vector<EventDelivery> emit_to(std::string_view target, std::string_view event,
                                       const nlohmann::json& payload) const;

  private:
    struct Listener {
        std::string webview;
        std::string event;
        std::string target;
        std::uint32_t id;
        std::uint32_t handler;
    };

    std::vector<EventDelivery> deliveries(std::string_view event,
                                          std::optional<std::string_view> target,
                                          const nlohmann::json& payload) const;

    mutable std::mutex mutex_;
    std::vector<Listener> listeners_; // in registration order
    std::uint32_t last_id_ = 0;
};

// Runs the deliveries' scripts in their web views; called on the thread that dispatches.
using EventSink = std::function<void(std::vector<EventDelivery>)>;

// Told of every event a page emits to all (emit, not emit_to), after its pages' deliveries.
using EventHeard = std::function<void(const Event&)>;

Handler event_group(std::shared_ptr<EventRegistry> registry, EventSink deliver,
                    EventHeard heard = {});

} // namespace orvix
