// The event registry (who hears an emission, and the script that reaches each web view) and the
// event group's commands.

#include "orvix/groups/event.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace orvix {
namespace {

using nlohmann::json;

std::string call(const std::string& event, std::uint32_t id, const std::string& payload,
                 std::uint32_t handler) {
    return "window.__ORVIX_INTERNALS__.dispatchEvent({\"event\":\"" + event +
           "\",\"id\":" + std::to_string(id) + ",\"payload\":" + payload + "}," +
           std::to_string(handler) + ");";
}

using Deliveries = std::vector<std::pair<std::string, std::string>>;

Deliveries flat(const std::vector<EventDelivery>& deliveries) {
    Deliveries out;
    for (const EventDelivery& d : deliveries) {
        out.emplace_back(d.webview, d.script);
    }
    return out;
}

TEST(EventRegistry, EmitReachesEveryListenerOfTheEventOncePerWebView) {
    EventRegistry registry;
    const auto a1 = registry.listen("a", "tick", std::nullopt, 11);
    const auto b1 = registry.listen("b", "tick", std::nullopt, 21);
    const auto a2 = registry.listen("a", "tick", "elsewhere", 12);
    registry.listen("a", "tock", std::nullopt, 13);
    EXPECT_EQ(
        flat(registry.emit("tick", json{{"n", 1}})),
        (Deliveries{{"a", call("tick", a1, R"({"n":1})", 11) + call("tick", a2, R"({"n":1})", 12)},
                    {"b", call("tick", b1, R"({"n":1})", 21)}}));
    EXPECT_TRUE(registry.emit("Tick", nullptr).empty());
}

TEST(EventRegistry, EmitToReachesTheListenersOfThatTarget) {
    EventRegistry registry;
    const auto own = registry.listen("a", "e", std::nullopt, 1); // target: its web view, "a"
    const auto named = registry.listen("b", "e", "a", 2);        // target named "a"
    registry.listen("b", "e", std::nullopt, 3);                  // target "b"
    EXPECT_EQ(flat(registry.emit_to("a", "e", nullptr)),
              (Deliveries{{"a", call("e", own, "null", 1)}, {"b", call("e", named, "null", 2)}}));
    EXPECT_TRUE(registry.emit_to("c", "e", nullptr).empty());
}

TEST(EventRegistry, UnlistenRemovesOnlyTheCallersOwnListener) {
    EventRegistry registry;
    const auto a = registry.listen("a", "e", std::nullopt, 1);
    const auto b = registry.listen("b", "e", std::nullopt, 2);
    registry.unlisten("b", "e", a); // not b's
    registry.unlisten("a", "other", a);
    EXPECT_EQ(registry.emit("e", 0).size(), 2u);
    registry.unlisten("a", "e", a);
    EXPECT_EQ(flat(registry.emit("e", 0)), (Deliveries{{"b", call("e", b, "0", 2)}}));
    registry.forget("b");
    EXPECT_TRUE(registry.emit("e", 0).empty());
}

TEST(EventRegistry, NamesAndPayloadsCannotBreakOutOfTheScript) {
    EventRegistry registry;
    const std::string name = "\");alert(1);//\n\u2028";
    registry.listen("a", name, std::nullopt, 1);
    const auto deliveries = registry.emit(name, json{{"x", "</script>\"\\"}, {"bad", "\xFF"}});
    ASSERT_EQ(deliveries.size(), 1u);
    const std::string& script = deliveries[0].script;
    // The argument between the call's parentheses is one JSON object holding the values as given
    // (an invalid byte replaced).
    const std::string prefix = "window.__ORVIX_INTERNALS__.dispatchEvent(";
    ASSERT_TRUE(script.starts_with(prefix));
    const auto comma = script.rfind(',');
    const json event = json::parse(script.substr(prefix.size(), comma - prefix.size()));
    EXPECT_EQ(event["event"], name);
    EXPECT_EQ(event["payload"], (json{{"x", "</script>\"\\"}, {"bad", "\xEF\xBF\xBD"}}));
    EXPECT_EQ(script.substr(comma), ",1);");
}

TEST(EventRegistry, IdsStayUniqueAcrossThreads) {
    EventRegistry registry;
    std::vector<std::uint32_t> ids(2000);
    std::thread other([&] {
        for (std::size_t i = 0; i < 1000; ++i)
            ids[i] = registry.listen("a", "e", {}, 1);
    });
    for (std::size_t i = 1000; i < 2000; ++i)
        ids[i] = registry.listen("b", "e", {}, 2);
    other.join();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(registry.emit("e", 0).size(), 2u);
}

struct Fixture {
    std::shared_ptr<EventRegistry> registry = std::make_shared<EventRegistry>();
    std::vector<EventDelivery> delivered;
    Handler group = event_group(registry, [this](std::vector<EventDelivery> d) {
        delivered.insert(delivered.end(), d.begin(), d.end());
    });

    Reply run(const std::string& command, json arguments, const std::string& webview = "a") {
        Request request{command, std::move(arguments), {}, "main", webview, {}, {}};
        std::vector<Reply> replies;
        EXPECT_TRUE(group(request, [&](Reply r) { replies.push_back(std::move(r)); }));
        EXPECT_EQ(replies.size(), 1u);
        return replies.empty() ? failure("no reply") : replies[0];
    }
};

TEST(EventGroup, ListenEmitUnlistenThroughTheCommands) {
    Fixture f;
    const Reply listened = f.run("listen", {{"event", "e"}, {"handler", 7}});
    ASSERT_TRUE(listened.ok) << listened.value;
    const auto id = listened.value.get<std::uint32_t>();
    f.run("listen", {{"event", "e"}, {"target", "x"}, {"handler", 8}}, "b");

    EXPECT_EQ(f.run("emit", {{"event", "e"}, {"payload", {1, 2}}}).value, nullptr);
    EXPECT_EQ(flat(f.delivered),
              (Deliveries{{"a", call("e", id, "[1,2]", 7)}, {"b", call("e", id + 1, "[1,2]", 8)}}));
    f.delivered.clear();
    f.run("emit_to", {{"target", "x"}, {"event", "e"}});
    EXPECT_EQ(flat(f.delivered), (Deliveries{{"b", call("e", id + 1, "null", 8)}}));
    f.delivered.clear();

    EXPECT_TRUE(f.run("unlisten", {{"event", "e"}, {"eventId", id}}).ok);
    f.run("emit", {{"event", "e"}});
    EXPECT_EQ(flat(f.delivered), (Deliveries{{"b", call("e", id + 1, "null", 8)}}));
}

TEST(EventGroup, RefusesBadArgumentsAndLeavesOtherCommandsAlone) {
    Fixture f;
    const std::vector<std::tuple<std::string, json, std::string>> cases = {
        {"listen",
         {{"handler", 1}},
         "invalid args `event` for command `listen`: command listen missing required key event"},
        {"listen",
         {{"event", "e"}, {"handler", -1}},
         "invalid args `handler` for command `listen`: invalid value: integer `-1`, expected u32"},
        {"listen",
         {{"event", "e"}, {"target", 5}, {"handler", 1}},
         "invalid args `target` for command `listen`: invalid type: integer `5`, expected a "
         "borrowed string"},
        {"unlisten",
         {{"event", "e"}},
         "invalid args `eventId` for command `unlisten`: command unlisten missing required key "
         "eventId"},
        {"emit_to",
         {{"event", "e"}},
         "invalid args `target` for command `emit_to`: command emit_to missing required key "
         "target"},
    };
    for (const auto& [command, arguments, message] : cases) {
        const Reply reply = f.run(command, arguments);
        EXPECT_FALSE(reply.ok) << command << " " << arguments;
        EXPECT_EQ(reply.value, message) << command << " " << arguments;
    }
    EXPECT_TRUE(f.registry->emit("e", 0).empty()) << "no failed listen registered anything";
    EXPECT_TRUE(f.delivered.empty());

    Request other{"emitTo", json::object(), {}, "main", "a", {}, {}};
    EXPECT_FALSE(f.group(other, [](Reply) { ADD_FAILURE() << "answered"; }));
}

} // namespace
} // namespace orvix
