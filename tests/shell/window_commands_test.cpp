#include "every_window_command_permissions.hpp"
#include "web_view.hpp"

#include <functional>
#include <sstream>

// The window and web-view groups' commands from a page, against the real window manager
// (Xvfb with openbox): each setter's effect read back from outside (xprop, xdotool, xwininfo)
// or, where the window manager shows nothing of it, from the shell's own answer; windows
// opened and destroyed while the app runs, from the page and from the app's code; events
// between native code and the pages. The grants are the fixture's, which grant every window
// and web-view command to the windows "main", "second" and "third" and nothing to others.

namespace orvix::testing {
namespace {

class WindowCommandsTest : public WebViewTest {
  protected:
    static void SetUpTestSuite() {
        auto context = kavo::make_context();
        ASSERT_TRUE(context) << context.error().message;
        context->permissions = &every_window_command::permission_set();
        // A second table beside Kāvo's: both answer.
        auto shell =
            Shell::build(kavo::builder().commands({command("ping", [] { return "pong"; })}),
                         *std::move(context));
        ASSERT_TRUE(shell) << shell.error().message;
        shell_ = *std::move(shell);
    }

    void SetUp() override {
        WindowConfig config = main_window();
        config.title = "window-commands";
        open(config);
    }

    // Runs the loop for a moment at a time until `done` holds, within about ten seconds.
    static bool pump_until(const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (done()) {
                return true;
            }
            bool fired = false;
            std::thread timer([&fired] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                shell_->loop().post_to_main([&fired] {
                    fired = true;
                    shell_->loop().quit(0);
                });
            });
            while (!fired) {
                shell_->loop().run([] {});
            }
            timer.join();
        }
        return done();
    }

    // The X window whose title is `title`; empty when there is none (yet).
    static std::string window_id(const std::string& title) {
        std::istringstream ids(shell_out("xdotool search --name '^" + title + "$' 2>/dev/null"));
        std::string id;
        ids >> id;
        return id;
    }

    // The window's properties as xprop prints them, and its geometry and map state.
    static std::string properties(const std::string& id) {
        return shell_out("xprop -id " + id + " 2>/dev/null") +
               shell_out("xwininfo -id " + id + " 2>/dev/null");
    }

    // Waits for the window's outside view to contain `text` (or not to, when `present` is
    // false).
    static bool outside_shows(const std::string& id, const std::string& text, bool present = true) {
        std::string seen;
        const bool shown = pump_until([&] {
            seen = properties(id);
            return (seen.find(text) != std::string::npos) == present;
        });
        if (!shown) {
            ADD_FAILURE() << "the window manager does " << (present ? "not show " : "show ") << text
                          << " in:\n"
                          << seen;
        }
        return shown;
    }

    // Runs an async function body in another window's page and waits a moment for the answer:
    // null when none came (an evaluation the page's navigation replaced never answers).
    static json evaluate_in(platform::Window* window, const std::string& body) {
        auto answer = std::make_shared<std::optional<json>>();
        window->evaluate(body, [answer](Result<std::string> r) {
            *answer = r ? json::parse(*r) : json{{"error", r.error().message}};
        });
        pump_until([&answer] { return answer->has_value(); });
        return answer->value_or(nullptr);
    }

    // Waits until the window's page has loaded.
    static bool page_loaded(platform::Window* window) {
        return pump_until([window] {
            return evaluate_in(window, "return location.href !== 'about:blank' && "
                                       "document.readyState === 'complete';") == true;
        });
    }

    json page_answer(const std::string& command, const std::string& args = "{}") {
        return invoke(command, args);
    }
};

struct SetterCase {
    const char* command;
    const char* args;    // JavaScript source
    const char* shows;   // what xprop or xwininfo then print
    bool present = true; // or that it is gone
};

// Each setter that the window manager can show, in an order that leaves the window usable for
// the next one; the window's outside view is read after each.
TEST_F(WindowCommandsTest, EachSetterShowsOnTheWindowManagersSide) {
    std::string id;
    ASSERT_TRUE(pump_until([&] { return !(id = window_id("window-commands")).empty(); }));
    const SetterCase cases[] = {
        {"set_size", "{ value: { width: 500, height: 320 } }", "Width: 500\n  Height: 320"},
        {"set_position", "{ value: { x: 40, y: 50 } }",
         "Absolute upper-left X:  40\n"
         "  Absolute upper-left Y:  50"},
        {"set_min_size", "{ value: { width: 300, height: 200 } }",
         "program specified minimum size: 300 by 200"},
        {"set_max_size", "{ value: { width: 900, height: 700 } }",
         "program specified maximum size: 900 by 700"},
        {"set_size_constraints", "{ value: { minWidth: 310, minHeight: 210 } }",
         "program specified minimum size: 310 by 210"},
        {"set_always_on_top", "{ value: true }", "_NET_WM_STATE_ABOVE"},
        {"set_always_on_top", "{ value: false }", "_NET_WM_STATE_ABOVE", false},
        {"set_always_on_bottom", "{ value: true }", "_NET_WM_STATE_BELOW"},
        {"set_always_on_bottom", "{ value: false }", "_NET_WM_STATE_BELOW", false},
        {"set_skip_taskbar", "{ value: true }", "_NET_WM_STATE_SKIP_TASKBAR"},
        // On every desktop: openbox writes the desktop "all" (0xFFFFFFFF).
        {"set_visible_on_all_workspaces", "{ value: true }",
         "_NET_WM_DESKTOP(CARDINAL) = 4294967295"},
        {"set_visible_on_all_workspaces", "{ value: false }", "_NET_WM_DESKTOP(CARDINAL) = 0"},
        {"set_focusable", "{ value: false }", "accepts input or input focus: False"},
        {"set_focusable", "{ value: true }", "accepts input or input focus: True"},
        // The size stays what it was, held by the limits.
        {"set_resizable", "{ value: false }", "program specified maximum size: 500 by 320"},
        {"set_resizable", "{ value: false }", "-geometry 500x320+40+50"},
        {"set_resizable", "{ value: true }", "program specified maximum size: 500 by 320", false},
        {"maximize", "{}", "_NET_WM_STATE_MAXIMIZED_VERT"},
        {"unmaximize", "{}", "_NET_WM_STATE_MAXIMIZED_VERT", false},
        {"set_fullscreen", "{ value: true }", "_NET_WM_STATE_FULLSCREEN"},
        {"set_fullscreen", "{ value: false }", "_NET_WM_STATE_FULLSCREEN", false},
        {"hide", "{}", "IsUnMapped"},
        {"show", "{}", "IsViewable"},
        {"minimize", "{}", "_NET_WM_STATE_HIDDEN"},
        {"unminimize", "{}", "_NET_WM_STATE_HIDDEN", false},
        {"set_title", "{ value: 'Zweites Fenster' }", "WM_NAME(UTF8_STRING) = \"Zweites Fenster\""},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        EXPECT_EQ(page_answer("plugin:window|" + std::string(c.command), c.args),
                  (json{{"ok", true}, {"value", nullptr}}));
        outside_shows(id, c.shows, c.present);
    }
}

struct AnswerCase {
    const char* command;
    const char* args;
    const char* query; // a window-group query, or a page expression after `eval:`
    json expected;
};

// What the window manager does not show, the shell's own answer or the page does.
TEST_F(WindowCommandsTest, EachOtherSetterIsAnsweredAsTheShellNowSeesTheWindow) {
    const AnswerCase cases[] = {
        {"plugin:window|set_decorations", "{ value: true }", "is_decorated", true},
        {"plugin:window|set_decorations", "{ value: false }", "is_decorated", false},
        {"plugin:window|set_enabled", "{ value: false }", "is_enabled", false},
        {"plugin:window|set_enabled", "{ value: true }", "is_enabled", true},
        {"plugin:window|set_maximizable", "{ value: false }", "is_maximizable", false},
        {"plugin:window|set_minimizable", "{ value: false }", "is_minimizable", false},
        {"plugin:window|set_closable", "{ value: false }", "is_closable", false},
        {"plugin:window|set_theme", "{ value: 'dark' }", "theme", "dark"},
        {"plugin:window|set_theme", "{ value: null }", "theme", "light"},
        {"plugin:webview|set_webview_zoom", "{ value: 2 }", "eval:Math.round(window.innerWidth)",
         400},
        {"plugin:webview|set_webview_zoom", "{ value: 1 }", "eval:Math.round(window.innerWidth)",
         800},
        {"plugin:webview|set_webview_size", "{ value: { width: 640, height: 400 } }",
         "eval:window.innerWidth", 640},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        EXPECT_EQ(page_answer(c.command, c.args), (json{{"ok", true}, {"value", nullptr}}));
        const std::string query = c.query;
        json seen;
        pump_until([&] {
            seen = query.starts_with("eval:") ? eval("return " + query.substr(5) + ";")
                                              : page_answer("plugin:window|" + query)["value"];
            return seen == c.expected;
        });
        EXPECT_EQ(seen, c.expected);
    }
}

// The rest answers null when granted: their effect is the pointer's, the cursor's or the data
// store's, which the window manager does not show. None is "not found".
TEST_F(WindowCommandsTest, TheCommandsWithoutAnOutsideViewAnswer) {
    const std::pair<const char*, const char*> cases[] = {
        {"plugin:window|center", "{}"},
        {"plugin:window|set_focus", "{}"},
        // openbox shows no urgency for the focused window.
        {"plugin:window|request_user_attention", "{ value: 'critical' }"},
        {"plugin:window|request_user_attention", "{ value: null }"},
        {"plugin:window|set_shadow", "{ value: false }"},
        {"plugin:window|set_background_color", "{ color: [20, 30, 40] }"},
        {"plugin:window|set_cursor_icon", "{ value: 'pointer' }"},
        {"plugin:window|set_cursor_visible", "{ value: true }"},
        {"plugin:window|set_cursor_grab", "{ value: false }"},
        {"plugin:window|set_cursor_position", "{ value: { x: 10, y: 20 } }"},
        {"plugin:window|set_ignore_cursor_events", "{ value: false }"},
        {"plugin:window|start_resize_dragging", "{ value: 'SouthEast' }"},
        {"plugin:webview|webview_hide", "{}"},
        {"plugin:webview|webview_show", "{}"},
        {"plugin:webview|set_webview_background_color", "{ color: '#102030' }"},
        {"plugin:webview|set_webview_focus", "{}"},
        {"plugin:webview|clear_all_browsing_data", "{}"},
    };
    for (const auto& [command, args] : cases) {
        SCOPED_TRACE(command);
        EXPECT_EQ(page_answer(command, args), (json{{"ok", true}, {"value", nullptr}}));
    }
    // The pointer warped into the window: where the window is, plus the offset.
    std::string id;
    ASSERT_TRUE(pump_until([&] { return !(id = window_id("window-commands")).empty(); }));
    const std::string place = shell_out("xdotool getwindowgeometry --shell " + id);
    const auto read = [](const std::string& text, const std::string& key) {
        const auto at = text.find(key + "=");
        return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size() + 1));
    };
    std::string pointer;
    EXPECT_TRUE(pump_until([&] {
        pointer = shell_out("xdotool getmouselocation --shell");
        return read(pointer, "X") == read(place, "X") + 10 &&
               read(pointer, "Y") == read(place, "Y") + 20;
    })) << place
        << pointer;
}

// A window opened by the page, set from it by its label, and destroyed; one whose label is in
// use, or whose address is another origin's, is refused with the reason.
TEST_F(WindowCommandsTest, APageOpensSetsAndDestroysASecondWindow) {
    const auto create = [this](const std::string& options) {
        return eval("try { const w = await window.__ORVIX__.window.createWindow('second', " +
                    options +
                    "); return { ok: true, value: w.label }; } catch (e) { return { "
                    "ok: false, value: e }; }");
    };
    EXPECT_EQ(create("{ url: 'index.html', title: 'second-window', width: 420, height: 260, "
                     "x: 60, y: 70 }"),
              (json{{"ok", true}, {"value", "second"}}));
    std::string id;
    ASSERT_TRUE(pump_until([&] { return !(id = window_id("second-window")).empty(); }));
    // Decorated: xwininfo's geometry is the frame's place and the window's own size.
    outside_shows(id, "-geometry 420x260+60+70");
    EXPECT_EQ(create("{}"),
              (json{{"ok", false}, {"value", "a window with label `second` already exists"}}));
    EXPECT_EQ(eval("try { await window.__ORVIX__.window.createWindow('third', { url: "
                   "'https://example.com/' }); return 'opened'; } catch (e) { return e; }"),
              "window url `https://example.com/` is not one of the app's pages: give a path "
              "such as \"second.html\"");
    EXPECT_EQ(invoke("plugin:window|get_all_windows"),
              (json{{"ok", true}, {"value", {"main", "second"}}}));
    // Its page has the bridge and its grants, under its own label.
    auto* second = find("second");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(page_loaded(second));
    EXPECT_EQ(
        evaluate_in(second, "return await window.__ORVIX__.window.getCurrentWindow().title();"),
        "second-window");
    // Set and hidden from the first window's page, by its label.
    EXPECT_EQ(eval("const w = window.__ORVIX__.window.getWindow('second'); await w.setTitle('"
                   "second-renamed'); await w.setSize({ width: 300, height: 200 }); await "
                   "w.hide(); return true;"),
              true);
    outside_shows(id, "IsUnMapped");
    outside_shows(id, "WM_NAME(UTF8_STRING) = \"second-renamed\"");
    EXPECT_EQ(eval("await window.__ORVIX__.window.getWindow('second').show(); return true;"), true);
    outside_shows(id, "Width: 300\n  Height: 200");
    EXPECT_EQ(eval("await window.__ORVIX__.window.getWindow('second').destroy(); return true;"),
              true);
    EXPECT_TRUE(pump_until([] { return find("second") == nullptr; }));
    EXPECT_TRUE(pump_until([] { return window_id("second-renamed").empty(); }));
    // The first window stays, and so does the run.
    EXPECT_EQ(invoke("plugin:window|get_all_windows"), (json{{"ok", true}, {"value", {"main"}}}));
}

TEST_F(WindowCommandsTest, TheAppsTablesGivenApartBothAnswer) {
    EXPECT_EQ(invoke("ping"), (json{{"ok", true}, {"value", "pong"}}));
    EXPECT_EQ(invoke("greet", "{ name: 'x' }"),
              (json{{"ok", true}, {"value", "Hello, x! You've been greeted from Kelm!"}}));
}

// A window opened while the app runs is watched as "main" is: a page stuck in its script has
// its web process ended (after Kāvo's ten seconds) and is loaded again in the same window.
TEST_F(WindowCommandsTest, AStuckPageInARuntimeWindowIsLoadedAgain) {
    RunningApp& app = shell_->running();
    ASSERT_TRUE(app.open_window({{"label", "second"}, {"title", "stuck-window"}}));
    auto* second = find("second");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(page_loaded(second));
    ASSERT_EQ(evaluate_in(second, "window.marked = true; return true;"), true);
    const std::string log = capture_stderr([&] {
        second->run_script("for (;;) {}");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline &&
               evaluate_in(second, "return window.marked === undefined && "
                                   "document.readyState === 'complete';") != true) {
        }
    });
    EXPECT_NE(log.find("the web process of window `second` stopped answering and was ended; "
                       "reloading its page"),
              std::string::npos)
        << log;
    EXPECT_EQ(find("second"), second);
    ASSERT_TRUE(app.window_command("second", "destroy"));
    EXPECT_TRUE(pump_until([] { return find("second") == nullptr; }));
}

// A window of a label the capability does not name gets none of the commands.
TEST_F(WindowCommandsTest, AWindowTheCapabilityDoesNotNameIsRefused) {
    EXPECT_TRUE(
        shell_->running().open_window({{"label", "ungranted"}, {"title", "ungranted-window"}}));
    auto* other = find("ungranted");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(page_loaded(other));
    EXPECT_EQ(evaluate_in(
                  other, "try { await window.__ORVIX_INTERNALS__.invoke('plugin:window|set_title', "
                         "{ value: 'x' }); return 'allowed'; } catch (e) { return e; }"),
              "Command plugin:window|set_title not allowed by ACL");
    ASSERT_TRUE(shell_->running().window_command("ungranted", "destroy"));
    EXPECT_TRUE(pump_until([] { return find("ungranted") == nullptr; }));
}

// The app's code: a window opened, set by label and closed; events emitted to every page and
// to one, and heard from a page, from a worker thread too.
TEST_F(WindowCommandsTest, NativeCodeOpensWindowsAndTradesEventsWithPages) {
    RunningApp& app = shell_->running();
    ASSERT_TRUE(app.open_window({{"label", "third"}, {"title", "third-window"}}));
    EXPECT_EQ(app.open_window({{"label", "third"}}).error().message,
              "a window with label `third` already exists");
    ASSERT_TRUE(
        app.window_command("third", "set_size", {{"value", {{"width", 350}, {"height", 250}}}}));
    EXPECT_EQ(app.window_command("nowhere", "set_size").error().message, "window not found");
    EXPECT_EQ(app.window_command("third", "set_title_bar_style").error().message,
              "Command set_title_bar_style not found");
    std::string id;
    ASSERT_TRUE(pump_until([&] { return !(id = window_id("third-window")).empty(); }));
    outside_shows(id, "Width: 350\n  Height: 250");

    // Both pages listen; the app emits from another thread, and both hear it.
    auto* third = find("third");
    ASSERT_NE(third, nullptr);
    const std::string listen =
        "window.heard = []; await window.__ORVIX__.event.listen('tick', (e) => "
        "window.heard.push(e.payload)); return true;";
    EXPECT_EQ(eval(listen), true);
    ASSERT_TRUE(page_loaded(third));
    ASSERT_EQ(evaluate_in(third, listen), true);
    std::thread([&app] { app.emit("tick", {{"n", 1}, {"big", "9007199254740993"}}); }).join();
    EXPECT_EQ(wait_for("window.heard", json::array({{{"n", 1}, {"big", "9007199254740993"}}})),
              json::array({{{"n", 1}, {"big", "9007199254740993"}}}));
    json third_heard;
    pump_until(
        [&] { return (third_heard = evaluate_in(third, "return window.heard;")).size() == 1; });
    EXPECT_EQ(third_heard, json::array({{{"n", 1}, {"big", "9007199254740993"}}}));
    // To one window only.
    app.emit_to("main", "tick", 2);
    EXPECT_EQ(wait_for("window.heard.length", 2), 2);

    // The app hears what a page emits, on the main thread, until it stops listening.
    std::vector<Event> heard;
    const ListenerId listener =
        app.listen("from-page", [&heard](const Event& e) { heard.push_back(e); });
    EXPECT_EQ(eval("await window.__ORVIX__.event.emit('from-page', { text: 'hi' }); return 1;"), 1);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard[0].name, "from-page");
    EXPECT_EQ(heard[0].payload, (json{{"text", "hi"}}));
    EXPECT_EQ(heard[0].window, "main");
    std::thread([&app, listener] { app.unlisten(listener); }).join();
    EXPECT_EQ(eval("await window.__ORVIX__.event.emit('from-page', 2); return 1;"), 1);
    EXPECT_EQ(heard.size(), 1U);

    // Back to the main thread from a worker, and the window reached there by its label.
    bool ran = false;
    std::thread([&app, &ran] {
        app.run_on_main([&app, &ran] {
            ran =
                app.window_command("third", "set_title", {{"value", "third-renamed"}}).has_value();
        });
    }).join();
    EXPECT_TRUE(pump_until([&ran] { return ran; }));
    outside_shows(id, "WM_NAME(UTF8_STRING) = \"third-renamed\"");

    ASSERT_TRUE(app.window_command("third", "maximize"));
    outside_shows(id, "_NET_WM_STATE_MAXIMIZED_VERT");
    ASSERT_TRUE(app.window_command("third", "unmaximize"));
    outside_shows(id, "_NET_WM_STATE_MAXIMIZED_VERT", false);
    EXPECT_EQ(app.window_command("third", "set_fullscreen", {{"value", "yes"}}).error().message,
              "invalid args `value` for command `set_fullscreen`: invalid type: string \"yes\", "
              "expected a boolean");

    ASSERT_TRUE(app.close_window("third"));
    EXPECT_TRUE(pump_until([] { return find("third") == nullptr; }));
    EXPECT_EQ(app.close_window("third").error().message, "window not found");
}

} // namespace
} // namespace orvix::testing
