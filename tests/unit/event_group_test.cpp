// The event registry (who hears an emission, and the script that reaches each web view) and the
// event group's commands.

#include "orvix/command_groups/event.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace orvix {
namespace {

using nlohmann::json;

// What one delivery hands to one web view's listeners: the event's name and payload (written
// once) and, per listener, its event id and callback id. Read back from the script's call:
// "(function ...)(" + name + "," + payload + ",[id,callback,...]);".
struct Delivered {
    std::string webview;
    json name;
    json payload;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    // Memberwise equality lets whole vectors be compared at once. The comparison is ordered, so
    // the tests also pin the order of the deliveries and of the listeners inside each.
    bool operator==(const Delivered&) const = default;
};

// The arguments are cut out of the script and parsed as one JSON array, so a script whose
// arguments are not valid JSON makes the parse throw and the test fail.
Delivered read(const EventDelivery& delivery) {
    const std::string& script = delivery.script;
    // The last "})(" is taken because the function's own body may hold the same characters. A test
    // payload or name must therefore not contain them.
    const auto open = script.rfind("})(");
    EXPECT_NE(open, std::string::npos) << script;
    EXPECT_TRUE(script.ends_with(");")) << script;
    // Three characters are skipped after `open` for "})(" and two dropped at the end for ");",
    // which makes the five in the length. The brackets turn `name,payload,[...]` into an array of
    // three.
    const json arguments = json::parse(
        std::string("[").append(script, open + 3, script.size() - open - 5).append("]"));
    Delivered out{delivery.webview, arguments.at(0), arguments.at(1), {}};
    const json& pairs = arguments.at(2);
    // The ids come flattened: [4,11,6,12] becomes (4,11) and (6,12). Testing `i + 1` keeps the
    // second read in bounds and copes with an empty list, where `size() - 1` would wrap round.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        out.calls.emplace_back(pairs[i].get<std::uint32_t>(), pairs[i + 1].get<std::uint32_t>());
    }
    return out;
}

std::vector<Delivered> read(const std::vector<EventDelivery>& deliveries) {
    std::vector<Delivered> out;
    for (const EventDelivery& d : deliveries) {
        out.push_back(read(d));
    }
    return out;
}

// Also called where the id is not needed, for its check that the listen succeeded. A refusal is
// recorded as a failure and gives 0, so the test goes on without dereferencing an empty result.
std::uint32_t id(const Result<std::uint32_t>& listened) {
    EXPECT_TRUE(listened);
    return listened ? *listened : 0;
}

// The listeners are registered in the order a, b, a, yet a's two must come in a single delivery.
// The plain emission ignores targets, so the listener aimed at "elsewhere" hears it too, while the
// one for "tock" does not.
TEST(EventRegistry, EmitReachesEveryListenerOfTheEventOncePerWebView) {
    EventRegistry registry;
    const auto a1 = id(registry.listen("a", "tick", std::nullopt, 11));
    const auto b1 = id(registry.listen("b", "tick", std::nullopt, 21));
    const auto a2 = id(registry.listen("a", "tick", "elsewhere", 12));
    id(registry.listen("a", "tock", std::nullopt, 13));
    const json payload{{"n", 1}};
    EXPECT_EQ(read(registry.emit("tick", payload)),
              (std::vector<Delivered>{{"a", "tick", payload, {{a1, 11}, {a2, 12}}},
                                      {"b", "tick", payload, {{b1, 21}}}}));
    // Event names are matched with their letter case, and an event without listeners gives no
    // deliveries rather than empty ones.
    EXPECT_TRUE(registry.emit("Tick", nullptr).empty());
}

// A listener registered without a target counts as aimed at its own web view's label. So "a"
// matches a's own listener and b's that names "a", but not b's third one, whose callback 3 must be
// missing from the result.
TEST(EventRegistry, EmitToReachesTheListenersOfThatTarget) {
    EventRegistry registry;
    const auto own = id(registry.listen("a", "e", std::nullopt, 1)); // target: its web view
    const auto named = id(registry.listen("b", "e", "a", 2));        // target named "a"
    id(registry.listen("b", "e", std::nullopt, 3));                  // target "b"
    EXPECT_EQ(read(registry.emit_to("a", "e", nullptr)),
              (std::vector<Delivered>{{"a", "e", nullptr, {{own, 1}}},
                                      {"b", "e", nullptr, {{named, 2}}}}));
    EXPECT_TRUE(registry.emit_to("c", "e", nullptr).empty());
}

TEST(EventRegistry, UnlistenRemovesOnlyTheCallersOwnListener) {
    EventRegistry registry;
    const auto a = id(registry.listen("a", "e", std::nullopt, 1));
    const auto b = id(registry.listen("b", "e", std::nullopt, 2));
    // An id alone is not enough to remove a listener: the web view and the event must match as
    // well. Each of these two calls has one of them wrong, and neither may change anything.
    registry.unlisten("b", "e", a); // not b's
    registry.unlisten("a", "other", a);
    // Deliveries are counted per web view, so two means that both listeners are still there.
    EXPECT_EQ(registry.emit("e", 0).size(), 2u);
    registry.unlisten("a", "e", a);
    EXPECT_EQ(read(registry.emit("e", 0)), (std::vector<Delivered>{{"b", "e", 0, {{b, 2}}}}));
    // Forgetting a web view drops its listeners without their ids being given.
    registry.forget("b");
    EXPECT_TRUE(registry.emit("e", 0).empty());
}

// With 500 listeners on one page, a payload repeated per listener would make the script about 50
// million characters long. Written once, it stays near 100,000.
TEST(EventRegistry, APayloadIsWrittenOncePerWebViewWhateverItsListeners) {
    EventRegistry registry;
    for (std::uint32_t handler = 0; handler < 500; ++handler) {
        id(registry.listen("a", "e", std::nullopt, handler));
    }
    const std::string big(100'000, 'x');
    const auto deliveries = registry.emit("e", big);
    ASSERT_EQ(deliveries.size(), 1u);
    // The 10,000 spare characters are for the wrapping function and the 500 id pairs. A second
    // copy of the payload would already exceed them.
    EXPECT_LT(deliveries[0].script.size(), big.size() + 10'000);
    EXPECT_EQ(read(deliveries[0]).calls.size(), 500u);
}

TEST(EventRegistry, APageHoldsAtMostItsBoundOfListeners) {
    EventRegistry registry;
    // The loop follows the constant, but the message expected below has 1000 written out, so a
    // change of the bound concerns that text too.
    for (std::size_t i = 0; i < kMaxListenersPerPage; ++i) {
        ASSERT_TRUE(registry.listen("a", "e", std::nullopt, 1));
    }
    const auto refused = registry.listen("a", "e", std::nullopt, 1);
    // This must stop the test, as the error is read on the next line and exists only for a refused
    // listen.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "too many event listeners on this page (at most 1000)");
    EXPECT_TRUE(registry.listen("b", "e", std::nullopt, 1)) << "the bound is per page";
    registry.forget("a");
    EXPECT_TRUE(registry.listen("a", "e", std::nullopt, 1)) << "a new page starts afresh";
}

// The name tries to close the string and the call, then comment out the rest. It also carries a
// newline and U+2028, which older JavaScript engines treat as a line end inside a string literal.
TEST(EventRegistry, NamesAndPayloadsCannotBreakOutOfTheScript) {
    EventRegistry registry;
    const std::string name = "\");alert(1);//\n\u2028";
    id(registry.listen("a", name, std::nullopt, 1));
    // The byte FF never occurs in valid UTF-8. It must come out as U+FFFD, the bytes EF BF BD,
    // instead of making the emission fail.
    const auto deliveries = registry.emit(name, json{{"x", "</script>\"\\"}, {"bad", "\xFF"}});
    ASSERT_EQ(deliveries.size(), 1u);
    // The call's arguments are JSON values holding the values as given (an invalid byte
    // replaced).
    const Delivered delivered = read(deliveries[0]);
    EXPECT_EQ(delivered.name, name);
    EXPECT_EQ(delivered.payload, (json{{"x", "</script>\"\\"}, {"bad", "\xEF\xBF\xBD"}}));
}

// Both threads share the registry without a lock of their own, so it has to guard its listeners
// and its id counter itself. Each page gets 1000 listeners, exactly the most it may hold.
TEST(EventRegistry, IdsStayUniqueAcrossThreads) {
    EventRegistry registry;
    std::vector<std::uint32_t> ids(2000);
    std::thread other([&] {
        for (std::size_t i = 0; i < 1000; ++i) {
            // The threads write separate halves of a vector sized beforehand, so its elements need
            // no lock.
            ids[i] = id(registry.listen("a", "e", {}, 1));
        }
    });
    for (std::size_t i = 1000; i < 2000; ++i) {
        ids[i] = id(registry.listen("b", "e", {}, 2));
    }
    // The join has to come before the sort, which reads the half written by the other thread.
    other.join();
    std::sort(ids.begin(), ids.end());
    // Once sorted, equal ids would be neighbours, and `unique` returns the end only when there are
    // none.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(registry.emit("e", 0).size(), 2u);
}

// The group's callback holds `this`, so a fixture must stay where it was built and not be copied.
// `registry` is declared before `group` because members are initialised in that order and the
// group is built from it.
struct Fixture {
    std::shared_ptr<EventRegistry> registry = std::make_shared<EventRegistry>();
    std::vector<EventDelivery> delivered;
    Handler group = event_group(registry, [this](std::vector<EventDelivery> d) {
        delivered.insert(delivered.end(), d.begin(), d.end());
    });

    // `webview` is the caller the command acts for. The reply must arrive before `group` returns,
    // since the callback refers to the local vector, and exactly one is expected.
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
    const auto first = listened.value.get<std::uint32_t>();
    // Registered from "b" under the target "x". The checks below expect its id to be `first + 1`,
    // so they rely on ids being handed out consecutively.
    f.run("listen", {{"event", "e"}, {"target", "x"}, {"handler", 8}}, "b");

    EXPECT_EQ(f.run("emit", {{"event", "e"}, {"payload", {1, 2}}}).value, nullptr);
    const json list{1, 2};
    EXPECT_EQ(read(f.delivered), (std::vector<Delivered>{{"a", "e", list, {{first, 7}}},
                                                         {"b", "e", list, {{first + 1, 8}}}}));
    // The fixture appends each emission to `delivered`, so it is emptied before the next one is
    // checked.
    f.delivered.clear();
    // Without a payload the listeners receive null. The listener on "a" has no target "x" and must
    // stay silent.
    f.run("emit_to", {{"target", "x"}, {"event", "e"}});
    EXPECT_EQ(read(f.delivered), (std::vector<Delivered>{{"b", "e", nullptr, {{first + 1, 8}}}}));
    f.delivered.clear();

    EXPECT_TRUE(f.run("unlisten", {{"event", "e"}, {"eventId", first}}).ok);
    f.run("emit", {{"event", "e"}});
    EXPECT_EQ(read(f.delivered), (std::vector<Delivered>{{"b", "e", nullptr, {{first + 1, 8}}}}));
}

// Each case has one argument missing or wrong and pins the complete error text, which names the
// argument, the command and the cause.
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
    // A listen refused for its arguments must fail before it reaches the registry. Otherwise a
    // listener would remain whose id the page never got.
    EXPECT_TRUE(f.registry->emit("e", 0).empty()) << "no failed listen registered anything";
    EXPECT_TRUE(f.delivered.empty());

    // The command is `emit_to`, so this spelling belongs to no command of the group. The handler
    // must return false and leave the reply callback uncalled.
    Request other{"emitTo", json::object(), {}, "main", "a", {}, {}};
    EXPECT_FALSE(f.group(other, [](Reply) { ADD_FAILURE() << "answered"; }));
}

} // namespace
} // namespace orvix
