// Commands declared in a table, typed: arguments read from the request's JSON into the
// function's parameters with the bridge's argument errors, the result written back, and a
// command declared for the workers run on the pool.

#include "orvix/commands.hpp"
#include "orvix/workers/runtime.hpp"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace orvix {
namespace {

using nlohmann::json;

// A parameter type of the caller's own. nlohmann::json converts to it through the from_json below,
// which it finds because both are in the same namespace.
struct Point {
    int x = 0;
    int y = 0;
};
void from_json(const json& value, Point& point) {
    // at throws when the member is missing, and the exception's text becomes the detail of the
    // argument error, as the case without y shows.
    value.at("x").get_to(point.x);
    value.at("y").get_to(point.y);
}

// Every reader in one command, and how often its function ran.
int calls = 0;
// Names and function parameters are paired by position, so the two lists must keep the same order
// and length.
const Handler table = command_table({
    command("mix", {"text", "count", "flag", "ratio", "note", "any", "at"},
            [](std::string_view text, std::int32_t count, bool flag, double ratio,
               std::optional<std::string> note, const json& any, Point at) {
                // Counts runs of the function, not calls of the command: a failed read must leave
                // it alone.
                ++calls;
                // Sends back what the function received, so the reply shows how each argument was
                // read. An absent note becomes null, and the point becomes the array [x, y].
                return json{{"text", text},
                            {"count", count},
                            {"flag", flag},
                            {"ratio", ratio},
                            {"note", note ? json(*note) : json()},
                            {"any", any},
                            {"at", {at.x, at.y}}};
            }),
    command("small", {"n"}, [](std::uint8_t n) { return n; }),
    command("fails", {"why"},
            [](std::string why) -> Result<int> {
                // An empty reason takes the success branch, so one command covers both sides of
                // Result.
                if (why.empty()) {
                    return 7;
                }
                return fail(why);
            }),
    command("nothing", [] {}),
});

// "any" is left out on purpose: a const json& parameter without a member reads as null instead of
// failing. The ratio is a JSON integer, to show that a double accepts one.
const json kGood = {{"text", "t"}, {"count", -3},     {"flag", true},
                    {"ratio", 2},  {"note", nullptr}, {"at", {{"x", 1}, {"y", 2}}}};

// Both helpers take the base by value and change the copy, so kGood stays the same for the next
// case and calls can be nested.
json with(json base, const std::string& key, json value) {
    base[key] = std::move(value);
    return base;
}
json without(json base, const std::string& key) {
    base.erase(key);
    return base;
}

// Sends one request through the table and returns its reply. No command in the table is declared
// for the workers, so the reply is there when the table returns. The optional taken receives
// whether the table knew the name.
Reply call(const std::string& command, Payload payload, bool* taken = nullptr) {
    Request request{command, std::move(payload), {}, "main", "main", {}, {}};
    std::vector<Reply> replies;
    const bool took = table(request, [&](Reply reply) { replies.push_back(std::move(reply)); });
    if (taken != nullptr) {
        *taken = took;
    }
    // A command that is taken replies exactly once, and one that is not taken does not reply. In
    // the latter case a failed null reply is returned, since the vector has no first element.
    EXPECT_EQ(replies.size(), took ? 1u : 0u) << command;
    return replies.empty() ? Reply{false, nullptr} : replies[0];
}

struct Case {
    const char* what;
    std::string command;
    Payload payload;
    Reply reply;
};

// For "count" and a detail d this gives: invalid args `count` for command `mix`: d.
std::string mix_error(const std::string& key, const std::string& detail) {
    return "invalid args `" + key + "` for command `mix`: " + detail;
}

TEST(TypedCommand, ReadsEachParameterOrFailsWithTheBridgesMessage) {
    // What mix replies to kGood: "any" is null although it was not sent, and the point {x: 1, y:
    // 2} comes back as [1, 2].
    const json mixed = {{"text", "t"},     {"count", -3},    {"flag", true}, {"ratio", 2.0},
                        {"note", nullptr}, {"any", nullptr}, {"at", {1, 2}}};
    // The range cases sit at the limits: 2147483648 is 2^31, one past the largest int32, and 255
    // and 256 lie on either side of the uint8 limit. Arguments are read in the order the table
    // declares them: with text missing and count wrong the reply is about text, although count
    // sorts first in the JSON object.
    const std::vector<Case> cases = {
        {"all read", "mix", kGood, success(mixed)},
        {"extra members ignored", "mix", with(kGood, "other", {1, 2}), success(mixed)},
        {"optional and any given", "mix", with(with(kGood, "note", "n"), "any", {{"a", 1}}),
         success(with(with(mixed, "note", "n"), "any", {{"a", 1}}))},
        {"optional missing", "mix", without(kGood, "note"), success(mixed)},
        {"missing", "mix", without(kGood, "count"),
         failure(mix_error("count", "command mix missing required key count"))},
        {"no object", "mix", json("x"),
         failure(mix_error("text", "command mix missing required key text"))},
        {"bytes", "mix", Bytes{1},
         failure(mix_error("text", "command mix expected a value for key text but the IPC call "
                                   "used a bytes payload"))},
        {"text of another type", "mix", with(kGood, "text", 5),
         failure(mix_error("text", "invalid type: integer `5`, expected a borrowed string"))},
        {"integer given a float", "mix", with(kGood, "count", 1.5),
         failure(mix_error("count", "invalid type: floating point `1.5`, expected i32"))},
        {"integer given a boolean", "mix", with(kGood, "count", true),
         failure(mix_error("count", "invalid type: boolean `true`, expected i32"))},
        {"integer out of range", "mix", with(kGood, "count", 2147483648),
         failure(mix_error("count", "invalid value: integer `2147483648`, expected i32"))},
        {"boolean given a number", "mix", with(kGood, "flag", 1),
         failure(mix_error("flag", "invalid type: integer `1`, expected a boolean"))},
        {"number given a text", "mix", with(kGood, "ratio", "2"),
         failure(mix_error("ratio", "invalid type: string \"2\", expected f64"))},
        {"optional of another type", "mix", with(kGood, "note", false),
         failure(mix_error("note", "invalid type: boolean `false`, expected a borrowed string"))},
        {"own type, conversion fails", "mix", with(kGood, "at", {{"x", 1}}),
         failure(mix_error("at", "[json.exception.out_of_range.403] key 'y' not found"))},
        {"the first failure is the reply", "mix", with(without(kGood, "text"), "count", "x"),
         failure(mix_error("text", "command mix missing required key text"))},
        {"unsigned range", "small", json{{"n", 255}}, success(255)},
        {"unsigned, negative", "small", json{{"n", -1}},
         failure("invalid args `n` for command `small`: invalid value: integer `-1`, expected u8")},
        {"unsigned, too large", "small", json{{"n", 256}},
         failure("invalid args `n` for command `small`: invalid value: integer `256`, "
                 "expected u8")},
        {"result value", "fails", json{{"why", ""}}, success(7)},
        {"result error is the message", "fails", json{{"why", "no disk"}}, failure("no disk")},
        {"nothing returned is null", "nothing", Bytes{}, success(nullptr)},
    };
    for (const Case& c : cases) {
        const Reply reply = call(c.command, c.payload);
        EXPECT_EQ(reply.ok, c.reply.ok) << c.what;
        EXPECT_EQ(reply.value, c.reply.value) << c.what;
    }
}

TEST(TypedCommand, AFailedReadDoesNotRunTheFunction) {
    // The counter is shared with the other tests in this process, which also run mix, so it starts
    // again from 0 here.
    calls = 0;
    call("mix", without(kGood, "flag"));
    EXPECT_EQ(calls, 0);
    call("mix", kGood);
    EXPECT_EQ(calls, 1);
}

TEST(TypedCommand, TakesOnlyTheNamesInItsTable) {
    // Near misses: another case, a trailing space, a prefixed name and the beginning of "small".
    // Names must match in full.
    for (const std::string name : {"Mix", "mix ", "", "plugin:x|mix", "smal"}) {
        // Starts as true, so that the check passes just when the table has reported a refusal.
        bool taken = true;
        call(name, kGood, &taken);
        EXPECT_FALSE(taken) << name;
    }
}

TEST(TypedCommand, LetsGoOfTheArgumentsBeforeReplying) {
    const Handler echo = command_table({command("echo", {"t"}, [](std::string t) { return t; })});
    Request request{"echo", json{{"t", "x"}}, {}, "main", "main", {}, {}};
    bool released = false;
    // The payload is examined from inside the reply, because a look after the call could not tell
    // whether it was released before or after replying. It must still hold the json alternative,
    // now null.
    echo(request, [&](Reply) {
        released = std::holds_alternative<json>(request.payload) &&
                   std::get<json>(request.payload).is_null();
    });
    EXPECT_TRUE(released);
}

TEST(TypedCommand, AWorkersCommandRunsOnThePoolAndRepliesFromThere) {
    Runtime runtime;
    const std::thread::id main = std::this_thread::get_id();
    // Guards ran_on and reply, which a pool thread writes while the test's thread waits for them.
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::thread::id> ran_on;
    std::optional<Reply> reply;
    const Handler handler = command_table({command(
                                               "slow", {"n"},
                                               [&](std::uint32_t n) {
                                                   // The lock ends with the function, before the reply
                                                   // callback takes the same mutex. Kept any longer, it
                                                   // would block the thread against itself.
                                                   const std::lock_guard lock(mutex);
                                                   ran_on = std::this_thread::get_id();
                                                   return n + 1;
                                               },
                                               RunsOn::workers),
                                           command("quick", {"n"},
                                                   [&](std::uint32_t n) {
                                                       // Without RunsOn::workers the function runs on the
                                                       // caller's thread, even though the table has a
                                                       // runtime. It returns n unchanged, so 41 and 42 tell
                                                       // the two commands apart.
                                                       const std::lock_guard lock(mutex);
                                                       ran_on = std::this_thread::get_id();
                                                       return n;
                                                   })},
                                          &runtime);

    const auto run = [&](const std::string& name) {
        {
            // Clears the previous run's results. The inner scope frees the mutex before the
            // handler is called: "quick" runs and replies on this same thread and would otherwise
            // deadlock.
            const std::lock_guard lock(mutex);
            ran_on.reset();
            reply.reset();
        }
        Request request{name, json{{"n", 41}}, {}, "main", "main", {}, {}};
        EXPECT_TRUE(handler(request, [&](Reply r) {
            const std::lock_guard lock(mutex);
            reply = std::move(r);
            changed.notify_all();
        }));
        std::unique_lock lock(mutex);
        // The predicate is tested before any waiting, so a reply that came during the handler call
        // is not missed. The time limit turns a lost reply into a failure instead of a hang.
        EXPECT_TRUE(
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return reply.has_value(); }));
        // Copies both values while the lock is still held.
        return std::pair{ran_on, reply};
    };
    const auto [slow_thread, slow_reply] = run("slow");
    ASSERT_TRUE(slow_thread && slow_reply);
    EXPECT_NE(*slow_thread, main);
    EXPECT_EQ(slow_reply->value, 42);
    const auto [quick_thread, quick_reply] = run("quick");
    ASSERT_TRUE(quick_thread && quick_reply);
    EXPECT_EQ(*quick_thread, main);
    EXPECT_EQ(quick_reply->value, 41);
    // Stopped while the mutex, the condition variable and the results still exist: they are
    // declared after the runtime and so are destroyed before it.
    runtime.stop();
}

} // namespace
} // namespace orvix
