// The command bridge's pure core: reading page messages, writing answers, the key comparison,
// dispatch with its refusals (on the app's compiled-in permission set and on a small fixture),
// and the argument helpers.

#include "acl_app_permissions.hpp"
#include "orvix/args.hpp"
#include "orvix/bridge/dispatch.hpp"
#include "orvix/bridge/run_key.hpp"
#include "orvix/page/scripts.hpp"
#include "orvix/scripts/embedded.hpp"
#include "orvix/wire/reply_encoding.hpp"
#include "orvix/wire/wire.hpp"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace orvix {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// ---- Reading messages ----

struct MessageCase {
    // Also the label of every check on the row, so a failure prints the message that caused it.
    std::string text;
    std::string command;
    std::string key;
    // Both ids are unsigned 32-bit, and the second row takes the two ends of that range: 0 for
    // `callback` and 4294967295 for `error`.
    std::uint32_t callback, error;
    // Holds JSON or Bytes, and the comparison covers which of the two it is. A message with
    // `"bytes":""` must therefore give an empty Bytes, not null JSON.
    Payload payload;
    // Stays empty when the message has no `headers` member.
    Headers headers;
};

// An absent `key` is read as empty text and is no parse error; KeyMatches below shows that such a
// key then fails the comparison. Bytes use the standard base64 alphabet with padding: `AQIs` gives
// 1, 2, 44 and `+/8A` gives 251, 255, 0.
TEST(ParseMessage, ReadsEveryField) {
    const std::vector<MessageCase> cases = {
        {R"({"cmd":"greet","callback":1,"error":2,"key":"k1","payload":{"name":"x"}})",
         "greet",
         "k1",
         1,
         2,
         json{{"name", "x"}},
         {}},
        // The largest ids; a null payload; fields in any order; unknown fields ignored.
        {R"({"payload":null,"error":4294967295,"callback":0,"cmd":"plugin:a|b","key":"","x":1})",
         "plugin:a|b",
         "",
         0,
         4294967295u,
         json(),
         {}},
        {R"({"cmd":"c","callback":1,"error":2,"payload":[1,"x"]})",
         "c",
         "",
         1,
         2,
         json{1, "x"},
         {}},
        {R"({"cmd":"c","callback":1,"error":2,"key":"k","bytes":""})", "c", "k", 1, 2, Bytes{}, {}},
        {R"({"cmd":"c","callback":1,"error":2,"key":"k","bytes":"AA=="})",
         "c",
         "k",
         1,
         2,
         Bytes{0},
         {}},
        {R"({"cmd":"c","callback":1,"error":2,"key":"k","bytes":"AP8="})",
         "c",
         "k",
         1,
         2,
         Bytes{0, 255},
         {}},
        {R"({"cmd":"c","callback":1,"error":2,"key":"k","bytes":"AQIs+/8A"})",
         "c",
         "k",
         1,
         2,
         Bytes{1, 2, 44, 251, 255, 0},
         {}},
        {R"({"cmd":"c","callback":1,"error":2,"payload":{},"headers":{"x-a":"1","b":""}})", "c", "",
         1, 2, json::object(), Headers{{"b", ""}, {"x-a", "1"}}},
        // Text is carried unchanged, escapes decoded.
        {R"({"cmd":"gr\u00e9et \"q\"","callback":1,"error":2,"payload":"K\u0101vo 😀"})",
         "gréet \"q\"",
         "",
         1,
         2,
         json("Kāvo 😀"),
         {}},
    };
    // The assertion has to come before the field checks: they dereference `parsed`, which holds no
    // message when parsing failed.
    for (const MessageCase& c : cases) {
        const auto parsed = parse_message(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().message;
        EXPECT_EQ(parsed->request.command, c.command) << c.text;
        EXPECT_EQ(parsed->key, c.key) << c.text;
        EXPECT_EQ(parsed->callback, c.callback) << c.text;
        EXPECT_EQ(parsed->error, c.error) << c.text;
        EXPECT_EQ(parsed->request.payload, c.payload) << c.text;
        EXPECT_EQ(parsed->request.headers, c.headers) << c.text;
    }
}

// From the `cmd` rows on, each message breaks a single rule, so the reason can come from nowhere
// else. 4294967296 is one past the largest id, `AQI` lacks its padding, `AQ=I` has it in the
// middle, and `AQ-_` uses the URL alphabet, which is not accepted.
TEST(ParseMessage, RefusesMalformedMessagesSayingWhy) {
    // Joined to the row's reason and compared as a whole, so the error may hold nothing before,
    // between or after the two.
    const std::string prefix = "malformed command request: ";
    // Two good ids for rows that test another member; a refusal there cannot be put down to the
    // ids.
    const std::string ids = R"("callback":1,"error":2)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not JSON text"},
        {"{", "not JSON text"},
        {R"({"cmd":"c"} x)", "not JSON text"},
        {"{\"cmd\":\"\xFF\"," + ids + ",\"payload\":1}", "not JSON text"},
        {R"(["greet"])", "not a JSON object"},
        {R"("greet")", "not a JSON object"},
        {"{" + ids + R"(,"payload":1})", "`cmd` must be a string"},
        {R"({"cmd":5,)" + ids + R"(,"payload":1})", "`cmd` must be a string"},
        {R"({"cmd":"c","error":2,"payload":1})", "`callback` must be an unsigned 32-bit integer"},
        {R"({"cmd":"c","callback":-1,"error":2,"payload":1})",
         "`callback` must be an unsigned 32-bit integer"},
        {R"({"cmd":"c","callback":1.5,"error":2,"payload":1})",
         "`callback` must be an unsigned 32-bit integer"},
        {R"({"cmd":"c","callback":"1","error":2,"payload":1})",
         "`callback` must be an unsigned 32-bit integer"},
        {R"({"cmd":"c","callback":1,"error":4294967296,"payload":1})",
         "`error` must be an unsigned 32-bit integer"},
        {R"({"cmd":"c",)" + ids + R"(,"key":1,"payload":1})", "`key` must be a string"},
        {R"({"cmd":"c",)" + ids + "}", "exactly one of `payload` and `bytes` is required"},
        {R"({"cmd":"c",)" + ids + R"(,"payload":{},"bytes":""})",
         "exactly one of `payload` and `bytes` is required"},
        {R"({"cmd":"c",)" + ids + R"(,"bytes":[1,2]})", "`bytes` must be base64 text"},
        {R"({"cmd":"c",)" + ids + R"(,"bytes":"AQI"})", "`bytes` must be base64 text"},
        {R"({"cmd":"c",)" + ids + R"(,"bytes":"AQ=I"})", "`bytes` must be base64 text"},
        {R"({"cmd":"c",)" + ids + R"(,"bytes":"A==="})", "`bytes` must be base64 text"},
        {R"({"cmd":"c",)" + ids + R"(,"bytes":"AQ-_"})", "`bytes` must be base64 text"},
        {R"({"cmd":"c",)" + ids + R"(,"payload":{},"headers":[]})",
         "`headers` must be an object of strings"},
        {R"({"cmd":"c",)" + ids + R"(,"payload":{},"headers":{"a":1}})",
         "`headers` must be an object of strings"},
    };
    // A row that parses by mistake stops the test, since there is then no error to read a message
    // from.
    for (const auto& [text, why] : cases) {
        const auto parsed = parse_message(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().message, prefix + why) << text;
    }
}

// ---- Answers ----

TEST(EncodeReply, AnswersAreJsonThatKeepsTheValue) {
    // The second text mixes what an encoder can get wrong: quotes, a newline, a letter outside
    // ASCII, a closing script tag and U+2028, the line separator.
    const std::vector<Reply> replies = {
        success(nullptr),
        success("Hello, \"K\u0101vo\" </script>\n\u2028!"),
        success(json{{"a", {1, 2.5, true}}}),
        failure("Command x not found"),
    };
    // The answer is parsed back instead of compared as text, which leaves the encoder free in its
    // escapes and member order. The object must hold `ok` and `value` and no other member.
    for (const Reply& reply : replies) {
        const json answer = json::parse(encode_reply(reply));
        // The parentheses around the expected object are needed: braces do not keep its commas
        // from splitting the macro's arguments.
        EXPECT_EQ(answer, (json{{"ok", reply.ok}, {"value", reply.value}})) << answer;
    }
}

// The byte FF cannot occur in UTF-8, and nlohmann's dump throws on it by default. The encoder must
// put U+FFFD, the bytes EF BF BD, in its place and keep the text on both sides.
TEST(EncodeReply, InvalidUtf8IsReplacedNotThrown) {
    const json answer = json::parse(encode_reply(failure("bad \xFF byte")));
    EXPECT_EQ(answer["value"], "bad \xEF\xBF\xBD byte");
}

// ---- The key ----

TEST(KeyMatches, OnlyTheSameKeyMatches) {
    // Thirty-two characters. The other keys differ from it in one respect each: the first
    // character, the last one, letter case, one character fewer or more. The row of null bytes has
    // the full length, so it also shows that content is compared and not just size.
    const std::string key = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(key_matches(key, key));
    const std::vector<std::string> others = {
        "",
        "1123456789abcdef0123456789abcdef",
        "0123456789abcdef0123456789abcdee",
        "0123456789ABCDEF0123456789ABCDEF",
        key.substr(0, 31),
        key + "0",
        std::string(32, '\0'),
    };
    for (const std::string& other : others) {
        EXPECT_FALSE(key_matches(key, other)) << other;
    }
    EXPECT_FALSE(key_matches("", "")) << "an unset key must not let keyless messages through";
}

// The exact text also fixes that the report carries nothing from the request, neither the command
// nor the key it came with. The wording of the reply is left open; it has to be a failure whose
// value is text.
TEST(WrongKey, TheReportIsOneLineAndTheReplyAFailure) {
    const std::string report = wrong_key_report();
    EXPECT_EQ(report, "orvix: refused a command request with a missing or wrong key\n");
    EXPECT_FALSE(wrong_key_reply().ok);
    EXPECT_TRUE(wrong_key_reply().value.is_string());
}

// The quotes around the key come from with_placeholder: `00ff` goes into the script as `"00ff"`,
// so the script source names the placeholder bare.
TEST(InvokeKey, TheTransportCarriesTheKeyAsAStringLiteral) {
    const std::string_view placeholder = "__ORVIX_KEY__";
    const std::string_view transport = scripts::invoke_transport;
    // Kept as an offset because the expected script is put together below from the text before and
    // after the placeholder.
    const std::size_t at = transport.find(placeholder);
    ASSERT_NE(at, std::string_view::npos);
    EXPECT_EQ(transport.find(placeholder, at + 1), std::string_view::npos)
        << "the key is written in one place only";

    // Rebuilding the script from its two halves shows that the text outside the placeholder is
    // carried over unchanged.
    const std::string script = with_placeholder(transport, placeholder, "00ff");
    EXPECT_EQ(script.find(placeholder), std::string::npos);
    EXPECT_EQ(script, std::string(transport.substr(0, at)) + "\"00ff\"" +
                          std::string(transport.substr(at + placeholder.size())));
    // Whatever the key text, it stays inside its literal.
    EXPECT_EQ(with_placeholder("k = __ORVIX_KEY__;", placeholder, "a\"b\\\n"),
              R"(k = "a\"b\\\n";)");
}

// ---- Dispatch ----

// Runs one request and returns its single reply.
Reply run(const PermissionSet& acl, const HandlerMap& groups, const Handler& app, Request request) {
    // Replies are collected, not overwritten, so a second one shows in the count. The list is read
    // as soon as dispatch returns, so the handlers used with this helper must answer during the
    // call.
    std::vector<Reply> replies;
    // The callback refers to the local list. A handler given to this helper must not keep its
    // responder and call it after the return.
    dispatch(acl, groups, app, std::move(request), [&](Reply r) { replies.push_back(r); });
    EXPECT_EQ(replies.size(), 1u) << "every request gets exactly one reply";
    // Calling front() on an empty vector is undefined, so a missing reply, already reported by the
    // count, becomes an ordinary failure here.
    return replies.empty() ? failure("no reply") : replies.front();
}

// A handler that takes the given command names and answers with what it saw.
Handler taking(std::set<std::string> names) {
    // The set is moved into the handler, which therefore owns its names and can outlive this call.
    return [names = std::move(names)](Request& request, const Responder& respond) {
        // Returning false without answering means the command is unknown to this handler. Dispatch
        // then sends the failure itself, as the `is_focused` and `Greet` rows show.
        if (!names.contains(request.command)) {
            return false;
        }
        // By now dispatch has cut the group off the command, so this answer shows the split:
        // `plugin:window|minimize` arrives as `minimize`. The number of grants tells a checked
        // command from one let through without a check, which has 0.
        respond(success(json{{"command", request.command}, {"grants", request.grants.size()}}));
        return true;
    };
}

// Must build the same object as the answer in `taking`; a member added in one place only makes the
// success rows fail.
Reply saw(std::string command, std::size_t grants) {
    return success(json{{"command", std::move(command)}, {"grants", grants}});
}

struct DispatchCase {
    std::string command;
    // Serves as the webview's label too: expect_dispatch puts it in both places of the request.
    std::string window;
    // Empty for the app's own pages. A URL here makes the request come from a page of another
    // origin, for which bare command names are checked as well.
    std::optional<std::string> remote_url;
    Reply reply;
};

void expect_dispatch(const PermissionSet& acl, const HandlerMap& groups, const Handler& app,
                     const std::vector<DispatchCase>& cases) {
    for (const DispatchCase& c : cases) {
        // No grants are filled in here, so the numbers in the replies are those that dispatch
        // found.
        Request request{c.command, json::object(), {}, c.window, c.window, c.remote_url, {}};
        const Reply reply = run(acl, groups, app, std::move(request));
        // Success and value are compared apart, so a failed row tells whether the outcome was
        // wrong or just the text.
        EXPECT_EQ(reply.ok, c.reply.ok) << c.command << " from " << c.window;
        EXPECT_EQ(reply.value, c.reply.value) << c.command << " from " << c.window;
    }
}

// The rows depend on what the compiled-in set grants window `main`: minimize, close and is_focused
// of `window`, and new of `tray`. A change to those grants, or a new one for maximize, changes the
// replies expected here.
TEST(Dispatch, ChecksGroupCommandsAgainstTheAppsPermissionSet) {
    // The `window` handler knows maximize although it is not granted; its refusal must then come
    // from the permission check. It does not know is_focused, which is granted, so that row gets
    // past the check and fails in the group.
    const HandlerMap groups = {
        {"window", taking({"minimize", "close", "maximize"})},
        {"__ORVIX_CHANNEL__", taking({"fetch"})},
    };
    // Names are matched by exact case: `Greet` from an own page goes unchecked, is declined here
    // and ends as not found. The empty name goes the same way, which is why its message has two
    // spaces in a row.
    const Handler app = taking({"greet"});
    // A page served from the same machine still counts as another origin, and the grants for
    // `main` do not extend to it.
    const std::string remote = "http://127.0.0.1:8000/";
    expect_dispatch(
        acl_app::permission_set(), groups, app,
        {
            // Granted: the group sees the command part and the grants that admitted it.
            {"plugin:window|minimize", "main", {}, saw("minimize", 1)},
            {"plugin:window|close", "main", {}, saw("close", 1)},
            // Bare names from the app's own pages are not checked: this set has no manifest
            // for the app's commands. From a page of another origin they are, and refused.
            {"greet", "main", {}, saw("greet", 0)},
            {"greet", "other", {}, saw("greet", 0)},
            {"greet", "main", remote, failure("Command greet not allowed by ACL")},
            {"Greet", "main", remote, failure("Command Greet not allowed by ACL")},
            {"Greet", "main", {}, failure("Command Greet not found")},
            {"", "main", {}, failure("Command  not found")},
            // Refused before any group is looked up: not granted, another window, a remote
            // page, a group that does not exist, and extra pieces after the command.
            {"plugin:window|maximize",
             "main",
             {},
             failure("Command plugin:window|maximize not allowed by ACL")},
            {"plugin:window|minimize",
             "other",
             {},
             failure("Command plugin:window|minimize not allowed by ACL")},
            {"plugin:window|minimize", "main", remote,
             failure("Command plugin:window|minimize not allowed by ACL")},
            {"plugin:nowhere|minimize",
             "main",
             {},
             failure("Command plugin:nowhere|minimize not allowed by ACL")},
            {"plugin:window|minimize|x",
             "main",
             {},
             failure("Command plugin:window|minimize|x not allowed by ACL")},
            {"plugin:window", "main", {}, failure("Command plugin:window not allowed by ACL")},
            // Granted, but no group of that name is registered.
            {"plugin:tray|new", "main", {}, failure("plugin tray not found")},
            // Granted, but the group does not know the command.
            {"plugin:window|is_focused", "main", {}, failure("Command is_focused not found")},
            // The channel fetch needs no grant, from any window of the app's own pages; a
            // page of another origin gets no command the set does not grant it.
            {"plugin:__ORVIX_CHANNEL__|fetch", "other", {}, saw("fetch", 0)},
            {"plugin:__ORVIX_CHANNEL__|fetch", "main", remote,
             failure("Command plugin:__ORVIX_CHANNEL__|fetch not allowed by ACL")},
            {"plugin:__ORVIX_CHANNEL__|fetch|x",
             "main",
             {},
             failure("Command plugin:__ORVIX_CHANNEL__|fetch|x not allowed by ACL")},
        });
}

// A set without a manifest for the app's commands that grants one remote origin a group
// command and an app command: that origin gets those two and nothing else; every other one,
// and the app's own pages for the remote grants, get none of them.
constexpr std::string_view kTrustedUrls[] = {"https://trusted.example/*"};
// The window must match as well as the URL: the right page in window `other` is refused.
constexpr std::string_view kTrustedWindows[] = {"main"};
// The remote context keeps this target from the app's own pages, so `plugin:window|minimize` from
// a local page in `main` is refused.
constexpr GrantTarget kTrustedMain{PageContext::remote, kTrustedUrls, kTrustedWindows, {}};
// The grant stores its target's address, and a constexpr pointer needs an object with static
// storage, so the target cannot become a local variable.
constexpr Grant kTrustedGrant[] = {{&kTrustedMain, nullptr}};
// Entries hold the full command text as the page sends it, with `plugin:` and the group.
constexpr CommandGrants kRemoteGrants[] = {
    {"greet", kTrustedGrant},
    {"plugin:window|minimize", kTrustedGrant},
};
// The last member says whether bare commands from the app's own pages are checked. It is false
// here, so `shout` runs from a local page with no grant, while the same name from another origin
// is refused.
constexpr PermissionSet kRemoteFixture{{}, kRemoteGrants, {}, {}, {}, false};

TEST(Dispatch, APageOfAnotherOriginGetsOnlyWhatThatOriginIsGranted) {
    // Handlers exist for `close` and `shout` too, though neither is granted, so their refusals
    // show the permission check at work and not an unknown name.
    const HandlerMap groups = {{"window", taking({"minimize", "close"})}};
    const Handler app = taking({"greet", "shout"});
    const std::string trusted = "https://trusted.example/app";
    // This host starts with the whole granted host name and then goes on, so the pattern must be
    // held against the complete host and not its beginning.
    const std::string other = "https://trusted.example.evil/app";
    expect_dispatch(
        kRemoteFixture, groups, app,
        {
            {"greet", "main", trusted, saw("greet", 1)},
            {"plugin:window|minimize", "main", trusted, saw("minimize", 1)},
            {"shout", "main", trusted, failure("Command shout not allowed by ACL")},
            {"plugin:window|close", "main", trusted,
             failure("Command plugin:window|close not allowed by ACL")},
            {"greet", "other", trusted, failure("Command greet not allowed by ACL")},
            {"greet", "main", other, failure("Command greet not allowed by ACL")},
            {"plugin:window|minimize", "main", other,
             failure("Command plugin:window|minimize not allowed by ACL")},
            // The app's own page: its commands unchecked, the remote grant none of its own.
            {"shout", "main", {}, saw("shout", 0)},
            {"plugin:window|minimize",
             "main",
             {},
             failure("Command plugin:window|minimize not allowed by ACL")},
        });
}

// The fetch passes without a grant and so gets as far as the lookup of its group. With no groups
// at all, the failure names the group instead of the permission check.
TEST(Dispatch, ChannelFetchWithoutItsGroupIsAMissingGroup) {
    expect_dispatch(acl_app::permission_set(), {}, taking({}),
                    {{"plugin:__ORVIX_CHANNEL__|fetch",
                      "main",
                      {},
                      failure("plugin __ORVIX_CHANNEL__ not found")}});
}

// A set that grants odd names to window "main" and has a manifest for the app's commands.
constexpr std::string_view kMainWindow[] = {"main"};
// A local target lists no URL patterns, as requests from the app's own pages carry no remote URL;
// page context and window label are what is left to match.
constexpr GrantTarget kLocalMain{PageContext::local, {}, kMainWindow, {}};
constexpr Grant kOneGrant[] = {{&kLocalMain, nullptr}};
// The check looks up the whole text before it is split. Each odd spelling needs its own entry, or
// its row would end in a refusal and show nothing about the split.
constexpr CommandGrants kFixtureGrants[] = {
    {"greet", kOneGrant},           {"plugin:", kOneGrant},      {"plugin:g", kOneGrant},
    {"plugin:g|", kOneGrant},       {"plugin:g|a|b", kOneGrant}, {"plugin:g||a", kOneGrant},
    {"plugin:nobody|x", kOneGrant},
};
// With true at the end, the app's own pages need a grant for bare names too: `greet` arrives with
// one grant, and `other` is refused although the handler knows it.
constexpr PermissionSet kFixture{{}, kFixtureGrants, {}, {}, {}, true};

// In `plugin:g|a|b` the group is `g`, the command `a`, and `b` is dropped. In `plugin:g||a` the
// command is the empty text between the bars. Without a bar, as in `plugin:g`, the command is
// empty as well.
TEST(Dispatch, SplitsAtTheFirstTwoBarsAndChecksAppCommandsWhenTheSetSaysSo) {
    // The empty names are registered on purpose: `plugin:` has an empty group and an empty
    // command, and must find both.
    const HandlerMap groups = {{"g", taking({"", "a"})}, {"", taking({""})}};
    expect_dispatch(kFixture, groups, taking({"greet", "other"}),
                    {
                        {"plugin:g|a|b", "main", {}, saw("a", 1)},
                        {"plugin:g", "main", {}, saw("", 1)},
                        {"plugin:g|", "main", {}, saw("", 1)},
                        {"plugin:g||a", "main", {}, saw("", 1)},
                        {"plugin:", "main", {}, saw("", 1)},
                        {"greet", "main", {}, saw("greet", 1)},
                        {"greet", "other", {}, failure("Command greet not allowed by ACL")},
                        {"other", "main", {}, failure("Command other not allowed by ACL")},
                    });
}

TEST(Dispatch, ARefusedRequestNeverReachesAHandler) {
    bool reached = false;
    // The assignment is also the return value, so the spy claims whatever reaches it. It sends no
    // reply, so a call would also break the count in `run`.
    const Handler spy = [&](Request&, const Responder&) { return reached = true; };
    // Both groups are registered and the spy is the app handler too, so no missing handler can
    // account for the refusal.
    for (const std::string command : {"plugin:window|maximize", "plugin:nowhere|x"}) {
        const Reply reply = run(acl_app::permission_set(), {{"window", spy}, {"nowhere", spy}}, spy,
                                Request{command, json::object(), {}, "main", "main", {}, {}});
        EXPECT_FALSE(reply.ok);
    }
    EXPECT_FALSE(reached);
}

TEST(Dispatch, AHandlerMayAnswerLaterFromAnotherThread) {
    // Declared outside the handler so that it lasts beyond dispatch, which returns before there is
    // an answer.
    Responder kept;
    // The responder is copied because the parameter is a reference. Returning true claims the
    // command, so dispatch sends no failure of its own while the answer is pending.
    const HandlerMap groups = {{"window", [&](Request&, const Responder& respond) {
                                    kept = respond;
                                    return true;
                                }}};
    std::vector<Reply> replies;
    dispatch(acl_app::permission_set(), groups, {},
             Request{"plugin:window|close", json::object(), {}, "main", "main", {}, {}},
             [&](Reply r) { replies.push_back(std::move(r)); });
    EXPECT_TRUE(replies.empty());
    // Stops here if the handler was not called, since the thread would then call an empty
    // responder.
    ASSERT_TRUE(kept);
    // The join makes the thread's write to `replies` happen before the checks below, so the list
    // needs no lock.
    std::thread([&] { kept(success(nullptr)); }).join();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].ok);
}

// ---- Arguments ----

Request with(Payload payload) {
    // The name `cmd` is part of the helpers' error texts; kPrefix and kBytes spell it out and must
    // change with it.
    return Request{"cmd", std::move(payload), {}, "main", "main", {}, {}};
}

// The alternative held by `expected` decides the outcome: text stands for an error message, T for
// a value. T cannot itself be std::string, because get_if needs a type that occurs once in the
// variant.
template <typename T>
void expect_arg(const Result<T>& result, const std::variant<T, std::string>& expected,
                const std::string& what) {
    if (const auto* message = std::get_if<std::string>(&expected)) {
        // An assertion returns from this helper alone; the caller's loop goes on with its next
        // row.
        ASSERT_FALSE(result) << what;
        EXPECT_EQ(result.error().message, *message) << what;
    } else {
        ASSERT_TRUE(result) << what << ": " << result.error().message;
        EXPECT_EQ(*result, std::get<T>(expected)) << what;
    }
}

// Has to stay above kBytes and kMissing: they are built from it, and globals in one source file
// are initialized from top to bottom.
const std::string kPrefix = "invalid args `k` for command `cmd`: ";
const std::string kBytes =
    kPrefix + "command cmd expected a value for key k but the IPC call used a bytes payload";
const std::string kMissing = kPrefix + "command cmd missing required key k";

// The optional helper refuses too: bytes do not count as an absent key, whereas a JSON payload
// that is no object does, as the next test shows.
TEST(Arguments, EveryHelperRefusesABytesPayload) {
    const Request request = with(Bytes{1, 2});
    EXPECT_EQ(string_arg(request, "k").error().message, kBytes);
    EXPECT_EQ(optional_string_arg(request, "k").error().message, kBytes);
    EXPECT_EQ(strings_arg(request, "k").error().message, kBytes);
    EXPECT_EQ(u32_arg(request, "k").error().message, kBytes);
    EXPECT_EQ(value_arg(request, "k").error().message, kBytes);
}

TEST(Arguments, OptionalStringAndAnyValue) {
    // An absent key, null and a payload that is no object all read as no value, while empty text
    // remains a value. The optional is written out because plain text would select the error
    // alternative.
    const std::vector<std::pair<json, std::variant<std::optional<std::string>, std::string>>>
        optional_cases = {
            {json::object(), std::optional<std::string>()},
            {json{{"k", nullptr}}, std::optional<std::string>()},
            {json("no object"), std::optional<std::string>()},
            {json{{"k", ""}}, std::optional<std::string>("")},
            {json{{"k", 1}}, kPrefix + "invalid type: integer `1`, expected a borrowed string"},
        };
    for (const auto& [payload, expected] : optional_cases) {
        expect_arg(optional_string_arg(with(payload), "k"), expected, payload.dump());
    }
    // The requests are named variables because value_arg returns a pointer into the payload, which
    // a temporary would take with it. For a missing key it points to a null value and reports no
    // error.
    const Request missing = with(json::object());
    ASSERT_TRUE(value_arg(missing, "k"));
    EXPECT_EQ(**value_arg(missing, "k"), json());
    const Request nested = with(json{{"k", {1, {{"a", nullptr}}}}});
    ASSERT_TRUE(value_arg(nested, "k"));
    EXPECT_EQ(**value_arg(nested, "k"), (json{1, {{"a", nullptr}}}));
    // Compares addresses. The const lookup on the right requires that the key exists, as it does
    // in `nested`.
    EXPECT_EQ(*value_arg(nested, "k"), &std::get<json>(nested.payload)["k"]) << "not a copy";
}

TEST(Arguments, NumbersAndSequences) {
    // An integer outside the range, such as -1 or 4294967296, is an invalid value; a fraction or
    // text is an invalid type, even text that reads as a number.
    const std::vector<std::pair<json, std::variant<std::uint32_t, std::string>>> u32_cases = {
        {json{{"k", 0}}, 0u},
        {json{{"k", 4294967295u}}, 4294967295u},
        {json::object(), kMissing},
        {json{{"k", -1}}, kPrefix + "invalid value: integer `-1`, expected u32"},
        {json{{"k", 4294967296}}, kPrefix + "invalid value: integer `4294967296`, expected u32"},
        {json{{"k", 1.5}}, kPrefix + "invalid type: floating point `1.5`, expected u32"},
        {json{{"k", "1"}}, kPrefix + "invalid type: string \"1\", expected u32"},
    };
    for (const auto& [payload, expected] : u32_cases) {
        expect_arg(u32_arg(with(payload), "k"), expected, payload.dump());
    }
    using Texts = std::vector<std::string>;
    // One bad element refuses the whole list, and the error names the element: `["a", 2]` reports
    // integer `2`. A null under the key is a wrong type, but an array as the payload has no keys,
    // so the key is missing.
    const std::vector<std::pair<json, std::variant<Texts, std::string>>> strings_cases = {
        {json{{"k", json::array()}}, Texts{}},
        {json{{"k", {"a", "", "b"}}}, Texts{"a", "", "b"}},
        {json{{"k", "a"}}, kPrefix + "invalid type: string \"a\", expected a sequence"},
        {json{{"k", {"a", 2}}}, kPrefix + "invalid type: integer `2`, expected a borrowed string"},
        {json{{"k", nullptr}}, kPrefix + "invalid type: null, expected a sequence"},
        {json::array(), kMissing},
    };
    for (const auto& [payload, expected] : strings_cases) {
        expect_arg(strings_arg(with(payload), "k"), expected, payload.dump());
    }
}

} // namespace
} // namespace orvix
