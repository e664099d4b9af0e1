// What a page can send that once crashed, froze or flooded the shell, sent from a real page:
// arguments nested thousands deep, texts with lone UTF-16 surrogates, messages that are no
// text, and floods of messages without the run's key. The shell answers each and goes on.

#include "web_view.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace orvix::testing {
namespace {

class PageAbuseTest : public WebViewTest {};

json ok(json value) {
    return {{"ok", true}, {"value", std::move(value)}};
}
json err(std::string message) {
    return {{"ok", false}, {"value", std::move(message)}};
}

const std::string kGreeting = "! You've been greeted from Kelm!";

TEST_F(PageAbuseTest, DeeplyNestedArgumentsAreRefusedAndTheShellGoesOn) {
    EXPECT_EQ(invoke("plugin:event|emit",
                     "{ event: 'x', payload: JSON.parse('['.repeat(30000) + ']'.repeat(30000)) }"),
              err("malformed command request: nested deeper than 128 levels"));
    // The arguments object and 127 arrays in it: 128 levels, the most there may be.
    EXPECT_EQ(invoke("plugin:event|emit",
                     "{ event: 'x', payload: JSON.parse('['.repeat(127) + ']'.repeat(127)) }"),
              ok(nullptr));
    EXPECT_EQ(invoke("plugin:event|emit",
                     "{ event: 'x', payload: JSON.parse('['.repeat(128) + ']'.repeat(128)) }"),
              err("malformed command request: nested deeper than 128 levels"));
    EXPECT_EQ(invoke("greet", "{ name: 'after' }"), ok("Hello, after" + kGreeting));
}

TEST_F(PageAbuseTest, LoneSurrogatesArriveAsReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(invoke("greet", "{ name: '\\uD800' }"), ok("Hello, " + replacement + kGreeting));
    EXPECT_EQ(invoke("greet", "{ name: 'a\\uDC00b\\uD83D' }"),
              ok("Hello, a" + replacement + "b" + replacement + kGreeting));
    // A pair is one character, and stays one.
    EXPECT_EQ(invoke("greet", "{ name: '\\uD83D\\uDE00' }"),
              ok("Hello, \xF0\x9F\x98\x80" + kGreeting));
}

TEST_F(PageAbuseTest, MessagesThatAreNoTextAreRejectedWithAMessage) {
    EXPECT_EQ(eval("const post = (m) => window.webkit.messageHandlers.ipc.postMessage(m);"
                   "const answers = [];"
                   "for (const message of [5, null, { cmd: 'greet' }, ['x'], true]) {"
                   "  try { answers.push({ resolved: await post(message) }); }"
                   "  catch (e) { answers.push({ rejected: String(e.message ?? e) }); }"
                   "}"
                   "return answers;"),
              json(std::vector<json>(
                  5, {{"rejected", "the shell takes only text messages on this handler"}})));
}

TEST_F(PageAbuseTest, AFloodOfForgedMessagesIsRefusedInAFewLines) {
    const auto started = std::chrono::steady_clock::now();
    json refused;
    const std::string errors = capture_stderr([&] {
        refused = eval(R"(
            const forged = JSON.stringify(
                { cmd: 'greet', callback: 1, error: 2, payload: { name: 'x' } });
            const answers = await Promise.all(
                Array.from({ length: 100000 }, () => window.ipc.postMessage(forged)));
            return answers.filter((a) => !JSON.parse(a).ok).length;)");
    });
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
            .count();
    EXPECT_EQ(refused, 100000);
    std::vector<std::string> lines;
    std::istringstream text(errors);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "orvix: refused a command request with a missing or wrong key");
    // Then at most one count a second.
    EXPECT_LE(lines.size(), 2 + static_cast<std::size_t>(seconds)) << errors;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("orvix: refused ") &&
                    lines[i].find(" more command request") != std::string::npos &&
                    lines[i].ends_with(" with a missing or wrong key"))
            << lines[i];
    }
    // The page's own calls still go through.
    EXPECT_EQ(invoke("greet", "{ name: 'me' }"), ok("Hello, me" + kGreeting));
}

} // namespace
} // namespace orvix::testing
