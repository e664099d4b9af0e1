// Kāvo's `greet`: the reply, and each argument failure with its exact text, through its table.

#include "greet.hpp"
#include "orvix/wire/wire.hpp"

#include <gtest/gtest.h>

namespace kavo {
namespace {

using nlohmann::json;
using orvix::Reply;

// Kāvo's table as the shell takes it.
const orvix::Handler greet = orvix::command_table(commands());

// Each argument failure begins with this text, so the cases below spell out only the cause that
// follows it.
const std::string kWrapped = "invalid args `name` for command `greet`: ";

// The name goes in exactly as given, without escaping or trimming, so a case with quotes, markup
// or a null byte expects the same characters back.
std::string hello(const std::string& name) {
    return "Hello, " + name + "! You've been greeted from Kelm!";
}

// `kind` is the wrong value as the message describes it: scalars carry their value, as in "integer
// `5`", while null, sequences and maps are named by kind alone.
std::string invalid_type(const std::string& kind) {
    return kWrapped + "invalid type: " + kind + ", expected a borrowed string";
}

// The payload is either JSON or raw bytes, and `what` labels the case in a failure's output.
struct Case {
    std::string what;
    orvix::Payload payload;
    Reply reply;
};

TEST(Greet, RepliesOrFailsWithTheExactText) {
    // A null or string as the whole argument fails like an empty object, with the key missing,
    // whereas a `name` that is present but null is a type error. Bytes have their own message even
    // when empty. The text with a null byte is built with its length, 3, because a plain literal
    // would end at "a".
    const std::vector<Case> cases = {
        {"plain", json{{"name", "Kāvo"}}, orvix::success(hello("Kāvo"))},
        {"unchanged", json{{"name", " \"quoted\" \\ <b>&amp;</b>\n\t日本 😀 "}},
         orvix::success(hello(" \"quoted\" \\ <b>&amp;</b>\n\t日本 😀 "))},
        {"nul inside", json{{"name", std::string("a\0b", 3)}},
         orvix::success(hello(std::string("a\0b", 3)))},
        {"empty", json{{"name", ""}}, orvix::success("Hello, ! You've been greeted from Kelm!")},
        {"extra members", json{{"other", 1}, {"name", "x"}, {"Name", 2}},
         orvix::success(hello("x"))},
        {"no arguments", json::object(),
         orvix::failure(kWrapped + "command greet missing required key name")},
        {"other letter case", json{{"Name", "x"}},
         orvix::failure(kWrapped + "command greet missing required key name")},
        {"arguments no object", json("x"),
         orvix::failure(kWrapped + "command greet missing required key name")},
        {"null arguments", json(),
         orvix::failure(kWrapped + "command greet missing required key name")},
        {"bytes", orvix::Bytes{1, 2},
         orvix::failure(kWrapped + "command greet expected a value for key name but the IPC "
                                   "call used a bytes payload")},
        {"empty bytes", orvix::Bytes{},
         orvix::failure(kWrapped + "command greet expected a value for key name but the IPC "
                                   "call used a bytes payload")},
        {"integer", json{{"name", 5}}, orvix::failure(invalid_type("integer `5`"))},
        {"negative", json{{"name", -12}}, orvix::failure(invalid_type("integer `-12`"))},
        {"float", json{{"name", 1.5}}, orvix::failure(invalid_type("floating point `1.5`"))},
        {"true", json{{"name", true}}, orvix::failure(invalid_type("boolean `true`"))},
        {"false", json{{"name", false}}, orvix::failure(invalid_type("boolean `false`"))},
        {"null", json{{"name", nullptr}}, orvix::failure(invalid_type("null"))},
        {"array member", json{{"name", {"x"}}}, orvix::failure(invalid_type("sequence"))},
        {"object member", json{{"name", {{"first", "x"}}}}, orvix::failure(invalid_type("map"))},
    };
    for (const Case& c : cases) {
        orvix::Request request{"greet", c.payload, {}, "main", "main", {}, {}};
        std::vector<Reply> replies;
        EXPECT_TRUE(greet(request, [&](Reply r) { replies.push_back(std::move(r)); })) << c.what;
        // This stops the test if there is not exactly one reply, because the lines after it index
        // the first.
        ASSERT_EQ(replies.size(), 1u) << c.what;
        EXPECT_EQ(replies[0].ok, c.reply.ok) << c.what;
        EXPECT_EQ(replies[0].value, c.reply.value) << c.what;
    }
}

// An array as the whole argument reaches the shell as bytes.
TEST(Greet, AnArrayAsTheWholeArgumentIsABytesPayload) {
    // The message goes through the real parser here, where the table above builds its requests by
    // hand. It shows that a payload sent as `bytes` reaches the command as bytes and gets the same
    // refusal.
    auto message =
        orvix::parse_message(R"({"cmd":"greet","callback":1,"error":2,"key":"k","bytes":"AQI="})");
    // The request is read through `message` below, so a failed parse has to end the test here.
    ASSERT_TRUE(message);
    std::vector<Reply> replies;
    EXPECT_TRUE(greet(message->request, [&](Reply r) { replies.push_back(std::move(r)); }));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].value, kWrapped + "command greet expected a value for key name but the "
                                           "IPC call used a bytes payload");
}

// The names differ from `greet` by letter case, a space, a letter too few or too many, or a
// prefix, and one is empty. None may match, so the lookup must not trim, fold case or accept part
// of a name.
TEST(Greet, TakesOnlyTheExactName) {
    for (const std::string command :
         {"Greet", "GREET", "greet ", " greet", "gree", "greets", "", "plugin:app|greet"}) {
        // The arguments are valid, so only the command's name can be the reason for turning the
        // request down.
        orvix::Request request{command, json{{"name", "x"}}, {}, "main", "main", {}, {}};
        bool answered = false;
        EXPECT_FALSE(greet(request, [&](Reply) { answered = true; })) << command;
        // A handler that returns false must not have replied as well, or a request it declined
        // would still get an answer from it.
        EXPECT_FALSE(answered) << command;
    }
}

} // namespace
} // namespace kavo
