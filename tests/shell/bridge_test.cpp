#include "web_view.hpp"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace orvix::testing {
namespace {

json ok(json value) {
    return {{"ok", true}, {"value", std::move(value)}};
}
json err(std::string message) {
    return {{"ok", false}, {"value", std::move(message)}};
}

const std::string kGreeting = "! You've been greeted from Kelm!";
const std::string kInvalidName = "invalid args `name` for command `greet`: ";

TEST_F(WebViewTest, GreetAnswersOrRejectsAsItsArgumentsSay) {
    struct Case {
        const char* command;
        const char* args; // JavaScript source
        json expected;
    };
    const Case cases[] = {
        {"greet", "{ name: 'Ada \"the\" Countess' }",
         ok("Hello, Ada \"the\" Countess" + kGreeting)},
        {"greet", "{ name: 'Kāvo 數字 🎲' }", ok("Hello, Kāvo 數字 🎲" + kGreeting)},
        {"greet", "{ name: '' }", ok("Hello, " + kGreeting)},
        {"greet", "{ name: 'x', extra: [1, 2], other: null }", ok("Hello, x" + kGreeting)},
        {"greet", "", err(kInvalidName + "command greet missing required key name")},
        {"greet", "{ name: 5 }",
         err(kInvalidName + "invalid type: integer `5`, expected a borrowed string")},
        {"greet", "{ name: null }",
         err(kInvalidName + "invalid type: null, expected a borrowed string")},
        {"greet", "[1, 2, 3]",
         err(kInvalidName +
             "command greet expected a value for key name but the IPC call used a bytes payload")},
        {"Greet", "{ name: 'x' }", err("Command Greet not found")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(invoke(c.command, c.args), c.expected) << c.command << " " << c.args;
    }
}

TEST_F(WebViewTest, RefusedOrUnknownCommandsAreRejectedWithTheirMessages) {
    struct Case {
        const char* command;
        const char* args;
        json expected;
    };
    const Case cases[] = {
        {"plugin:window|maximize", "{}", err("Command plugin:window|maximize not allowed by ACL")},
        {"plugin:nothing|thing", "{}", err("Command plugin:nothing|thing not allowed by ACL")},
        {"plugin:window|minimize", "{ label: 'elsewhere' }", err("window not found")},
        {"plugin:window|title", "{ label: 'elsewhere' }", err("window not found")},
        // Granted, but no registered group takes it.
        {"plugin:tray|new", "{}", err("plugin tray not found")},
        {"plugin:image|new", "{}", err("Command new not found")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(invoke(c.command, c.args), c.expected) << c.command;
    }
}

TEST_F(WebViewTest, GrantedQueriesAnswerWithTheWindowsRealState) {
    EXPECT_EQ(invoke("plugin:window|title"), ok("kavo"));
    EXPECT_EQ(invoke("plugin:window|inner_size", "{ label: 'main' }"),
              ok({{"width", 800}, {"height", 600}}));
    EXPECT_EQ(invoke("plugin:window|scale_factor"), ok(1.0));
    EXPECT_EQ(invoke("plugin:window|is_decorated"), ok(false));
    EXPECT_EQ(invoke("plugin:window|is_resizable"), ok(true));
    EXPECT_EQ(invoke("plugin:window|is_visible"), ok(true));
    EXPECT_EQ(invoke("plugin:window|get_all_windows"), ok(json::array({"main"})));
    const json monitors = invoke("plugin:window|available_monitors");
    ASSERT_EQ(monitors["value"].size(), 1u) << monitors;
    EXPECT_EQ(monitors["value"][0]["size"], (json{{"width", 1280}, {"height", 1024}}));
    EXPECT_EQ(invoke("plugin:window|current_monitor")["value"]["size"],
              monitors["value"][0]["size"]);
    EXPECT_EQ(invoke("plugin:app|name"), ok("kavo"));
    EXPECT_EQ(invoke("plugin:app|version"), ok("2.0.4"));
    EXPECT_EQ(invoke("plugin:path|join", "{ paths: ['a', '../b', 'c'] }"), ok("b/c"));
}

// The scheme the window reports is the one its page is given, also when it changes.
TEST_F(WebViewTest, TheThemeIsTheSchemeThePageIsGiven) {
    GtkSettings* settings = gtk_settings_get_default();
    for (const bool dark : {true, false}) {
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
        EXPECT_EQ(wait_for("matchMedia('(prefers-color-scheme: dark)').matches", dark), dark);
        EXPECT_EQ(invoke("plugin:window|theme"), ok(dark ? "dark" : "light"));
    }
}

TEST_F(WebViewTest, WindowHandleMinimizesAndTogglesMaximize) {
    const std::string handle = "window.__ORVIX__.window.getCurrentWindow()";
    EXPECT_EQ(eval("return await " + handle + ".toggleMaximize();"), nullptr);
    EXPECT_EQ(wait_for("await " + handle + ".isMaximized()", true), true);
    EXPECT_EQ(eval("return await " + handle + ".toggleMaximize();"), nullptr);
    EXPECT_EQ(wait_for("await " + handle + ".isMaximized()", false), false);
    EXPECT_EQ(eval("return await " + handle + ".minimize();"), nullptr);
    EXPECT_EQ(wait_for("await " + handle + ".isMinimized()", true), true);
}

TEST_F(WebViewTest, EventsReachTheListenersOfThePage) {
    EXPECT_EQ(eval("window.heard = [];"
                   "await window.__ORVIX__.event.listen('ping', (e) => heard.push(e.payload));"
                   "await window.__ORVIX__.event.emit('ping', { n: 1 });"
                   "await window.__ORVIX__.event.emitTo('main', 'ping', { n: 2 });"
                   "return true;"),
              true);
    EXPECT_EQ(wait_for("heard.length", 2), 2);
    EXPECT_EQ(eval("return heard;"), (json{{{"n", 1}}, {{"n", 2}}}));
}

TEST_F(WebViewTest, PageCannotReplaceTheBridge) {
    EXPECT_EQ(eval("const internals = window.__ORVIX_INTERNALS__;"
                   "const { invoke, metadata, postMessage } = internals;"
                   "const attempts = ["
                   "  () => { internals.invoke = () => 'forged'; },"
                   "  () => { delete internals.invoke; },"
                   "  () => Object.defineProperty(internals, 'invoke', { value: 1 }),"
                   "  () => { internals.postMessage = () => {}; },"
                   "  () => { window.ipc = {}; },"
                   "];"
                   "for (const attempt of attempts) { try { attempt(); } catch (e) {} }"
                   "return internals.invoke === invoke && internals.metadata === metadata &&"
                   "  internals.postMessage === postMessage &&"
                   "  typeof window.ipc.postMessage === 'function';"),
              true);
}

TEST_F(WebViewTest, RequestsWithoutTheRunsKeyAreNeverDispatched) {
    // A listener that would see the forged emit if it were dispatched.
    ASSERT_EQ(eval("window.heard = [];"
                   "await window.__ORVIX__.event.listen('forged', (e) => heard.push(e.payload));"
                   "return true;"),
              true);
    json answers;
    const std::string errors = capture_stderr([&] {
        answers = eval(R"(
            const forge = (key) => window.ipc.postMessage(JSON.stringify(Object.assign(
                { cmd: 'plugin:event|emit', callback: 1, error: 2,
                  payload: { event: 'forged', payload: key === undefined ? 'none' : key } },
                key === undefined ? {} : { key })));
            return [JSON.parse(await forge()), JSON.parse(await forge('0'.repeat(32))),
                    JSON.parse(await forge(''))];)");
    });
    ASSERT_EQ(answers.size(), 3u) << answers;
    for (const auto& answer : answers) {
        EXPECT_EQ(answer["ok"], false) << answer;
    }
    // The suite's shell refuses nothing else: the first refusal has its line, the two after
    // it, within the same second, are only counted.
    EXPECT_EQ(errors, "orvix: refused a command request with a missing or wrong key\n");
    // The same emit through the bridge arrives, so the forged ones would have been seen.
    EXPECT_EQ(eval("await window.__ORVIX__.event.emit('forged', 'real'); return true;"), true);
    EXPECT_EQ(wait_for("heard", json::array({"real"})), json::array({"real"}));
}

// Long messages are read in slices once the engine has let go of what carried them, and
// long answers sent a turn later: the text arrives whole, a character made of two code units
// is not cut where a slice ends, and messages sent after a long one are answered as well.
TEST_F(WebViewTest, LongMessagesAndAnswersArriveWhole) {
    const json answers = eval(R"(
        const slice = 1 << 20;
        const invoke = (name) => window.__ORVIX_INTERNALS__.invoke('greet', { name });
        // Where the slices end depends on what precedes the name in the message, so the
        // first two slice ends fall in runs of pairs that start an even and an odd number of
        // units apart: one of them ends in the middle of a pair.
        const pairs = '🎲'.repeat(400);
        const names = [
          'a'.repeat(slice - 400) + pairs + 'é'.repeat(slice - 799) + pairs + '數',
          'b'.repeat(3 * slice + 5),
          'short',
        ];
        const got = await Promise.all(names.map(invoke));
        return got.map((answer, i) => answer === 'Hello, ' + names[i] + '! You\'ve been greeted from Kelm!'
                                      ? true : answer.length);)");
    EXPECT_EQ(answers, json::array({true, true, true}));
}

// A window that goes takes what it was asked with it: an answer its page had still to give
// reaches no one, since whoever asked (the shell's watch of the page, say) may be gone too.
TEST_F(WebViewTest, AnEvaluationOutlivingItsWindowAnswersNoOne) {
    int answers = 0;
    window_->evaluate("await new Promise(r => setTimeout(r, 300)); return 1;",
                      [&](const Result<std::string>&) { ++answers; });
    window_->close();
    shell_->loop().run_after(std::chrono::milliseconds(1500), [] { shell_->loop().quit(0); });
    shell_->loop().run([] {});
    EXPECT_EQ(find(window_label_), nullptr);
    EXPECT_EQ(answers, 0);
}

// A page from a loopback HTTP server: a window whose own page is remote, for which nothing
// is granted, and a window of the app's own page that is told to go there.
class RemotePageTest : public WebViewTest {
  protected:
    void SetUp() override {
        server_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(server_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(server_, reinterpret_cast<sockaddr*>(&address), &length);
        ASSERT_EQ(listen(server_, 8), 0);
        serving_ = std::thread([this] {
            const std::string page = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                     "Content-Length: 33\r\nConnection: close\r\n\r\n"
                                     "<!DOCTYPE html><title>far</title>";
            // A redirect to the app's own address, which the engine refuses from a web page:
            // it would show its error page instead.
            const std::string redirect = "HTTP/1.1 302 Found\r\nLocation: orvix://localhost/#x\r\n"
                                         "Content-Length: 0\r\nConnection: close\r\n\r\n";
            for (int client; (client = accept(server_, nullptr, nullptr)) >= 0;) {
                char request[4096] = {};
                if (read(client, request, sizeof request - 1) <= 0) {
                    break;
                }
                const std::string& answer =
                    std::string_view(request).starts_with("GET /redir") ? redirect : page;
                if (write(client, answer.data(), answer.size()) < 0) {
                    break;
                }
                ++served_;
                close(client);
            }
        });
        remote_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    }

    void TearDown() override {
        WebViewTest::TearDown();
        shutdown(server_, SHUT_RDWR);
        close(server_);
        serving_.join();
    }

    int server_ = -1;
    std::thread serving_;
    std::atomic<int> served_ = 0;
    std::string remote_;
};

TEST_F(RemotePageTest, GetsNoCommandAtAll) {
    WindowConfig config = main_window();
    config.url = remote_;
    open(config);
    ASSERT_EQ(eval("return document.title;"), "far");
    // Group commands, the app's own command and the channel fetch alike: nothing in the
    // permission set grants this origin anything.
    for (const char* command :
         {"plugin:window|minimize", "plugin:window|title", "plugin:app|name", "plugin:event|listen",
          "plugin:path|join", "greet", "plugin:__ORVIX_CHANNEL__|fetch"}) {
        EXPECT_EQ(invoke(command, "{}"),
                  err("Command " + std::string(command) + " not allowed by ACL"));
    }
}

// A link or a script of the app's page that sends its window elsewhere: the remote page is
// asked for, but never shown, and the app's page stays with every command it had.
TEST_F(RemotePageTest, TheAppsWindowStaysOnItsOwnPage) {
    open(main_window());
    ASSERT_EQ(eval("window.before = true; return true;"), true);
    const std::string address = json(remote_).dump();
    const std::vector<std::string> ways = {
        "location.href = " + address,
        "document.body.insertAdjacentHTML('beforeend', '<a id=far href=' + " + address +
            " + '>far</a>'); document.getElementById('far').click()",
    };
    for (const std::string& how : ways) {
        const int before = served_;
        ASSERT_EQ(eval(how + "; return true;"), true) << how;
        // The loop runs while the page is asked: the navigation goes on from it.
        for (int attempt = 0; attempt < 250 && served_ == before; ++attempt) {
            eval("return true;");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GT(served_, before) << how << ": the navigation never asked for the page";
        // Had the remote page been let in, its title would show within a moment.
        EXPECT_EQ(wait_for("document.title === 'far' ? 'far' : location.href", "far"),
                  "orvix://localhost")
            << how;
        EXPECT_EQ(eval("return window.before === true;"), true) << how << ": the page was replaced";
    }
    EXPECT_EQ(invoke("plugin:window|title"), ok("kavo"));
    EXPECT_EQ(invoke("greet", "{ name: 'near' }"), ok("Hello, near" + kGreeting));
}

// Loads that end in the engine's error page: a redirect to the app's own address, which the
// engine refuses from a web page, and a server that is not there. The app's very page stays.
TEST_F(RemotePageTest, NoErrorPageTakesTheAppsPlace) {
    open(main_window());
    const std::vector<std::string> ways = {
        "location.href = " + json(remote_ + "redir").dump(),
        "location.href = 'http://127.0.0.1:1/'",
    };
    for (const std::string& how : ways) {
        ASSERT_EQ(eval("window.before = true; return true;"), true);
        const int before = served_;
        ASSERT_EQ(eval(how + "; return true;"), true) << how;
        if (how.find("redir") != std::string::npos) {
            for (int attempt = 0; attempt < 250 && served_ == before; ++attempt) {
                eval("return true;");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_GT(served_, before) << how << ": the redirect was never asked for";
        }
        // Had an error page taken the frame, the page's own value would be gone within a
        // moment.
        EXPECT_EQ(wait_for("window.before === true", false), true) << how;
        EXPECT_EQ(eval("return location.href;"), "orvix://localhost") << how;
        EXPECT_EQ(invoke("greet", "{ name: 'near' }"), ok("Hello, near" + kGreeting)) << how;
    }
}

} // namespace
} // namespace orvix::testing
