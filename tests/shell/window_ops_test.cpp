#include "orvix/args.hpp"
#include "web_view.hpp"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

// Window operations against the real window manager: maximize toggles that never drift,
// the mouse's side buttons reaching the page, and the page told of a close before its
// window goes. The pointer and the keyboard are driven from outside with xdotool.

namespace orvix::testing {
namespace {

struct Geometry {
    std::string id;
    int x = 0, y = 0;
};

class WindowOpsTest : public WebViewTest {
  protected:
    // Kāvo's shell with one more command, "heard", which notes its "how" here. A page calls it
    // from its close listener: the call reaches the shell before the listener's return can
    // let the window go. (Local storage would be a weaker witness: a write reaches the
    // storage process apart from the page's other messages, and may not have arrived when
    // the window and its web process go.)
    static void SetUpTestSuite() {
        build_shell(kavo::builder().invoke_handler([](Request& request, const Responder& respond) {
            if (request.command != "heard") {
                return false;
            }
            auto how = string_view_arg(request, "how");
            heard_ = how ? std::string(*how) : "(no how)";
            respond(success(true));
            return true;
        }));
    }
    static inline std::string heard_;

    // The X window of the test's own window and where it is on the screen. xdotool's search
    // gives up when a window goes away under it, so it is asked again.
    static Geometry geometry() {
        Geometry g;
        for (int attempt = 0; attempt < 50 && g.id.empty(); ++attempt) {
            g = read_geometry(shell_out(
                "xdotool search --onlyvisible --name '^kavo$' getwindowgeometry --shell"));
            if (g.id.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return g;
    }

    static Geometry read_geometry(const std::string& text) {
        Geometry g;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            const auto equals = line.find('=');
            if (equals == std::string::npos) {
                continue;
            }
            const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
            if (key == "WINDOW") {
                g.id = value;
            } else if (key == "X") {
                g.x = std::stoi(value);
            } else if (key == "Y") {
                g.y = std::stoi(value);
            }
        }
        return g;
    }

    json is_maximized() { return invoke("plugin:window|is_maximized")["value"]; }

    // The window manager acts a little after each request, and later still on a busy
    // machine: the state counts once it is the `expected` one (or about five seconds on) and
    // has then held for a while.
    json settled_maximized(bool expected) {
        json seen = is_maximized();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (seen != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            seen = is_maximized();
        }
        for (int attempt = 0, steady = 0; attempt < 200 && steady < 8; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            const json now = is_maximized();
            steady = now == seen ? steady + 1 : 0;
            seen = now;
        }
        return seen;
    }

    // Sends `count` toggles, each awaited before the next or all in flight at once.
    json toggle(const std::string& command, int count, bool in_flight) {
        const std::string call = "window.__ORVIX_INTERNALS__.invoke(" + json(command).dump() + ")";
        const std::string n = std::to_string(count);
        return eval(in_flight ? "await Promise.all(Array.from({ length: " + n + " }, () => " +
                                    call + ")); return true;"
                              : "for (let i = 0; i < " + n + "; ++i) { await " + call +
                                    "; } return true;");
    }

    // Runs the loop until `done` holds, for at most about five seconds. The loop is left by
    // a task posted from another thread a moment later, so it runs as it would on its own,
    // and no quit is left behind for the next run.
    static void pump_until(const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 250 && !done(); ++attempt) {
            bool fired = false;
            std::thread timer([&fired] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                shell_->loop().post_to_main([&fired] {
                    fired = true;
                    shell_->loop().quit(0);
                });
            });
            while (!fired) {
                shell_->loop().run([] {}); // the last window's close quits it early
            }
            timer.join();
        }
    }
};

struct ToggleCase {
    const char* command;
    int toggles;
    bool in_flight;
    bool maximized; // how the window ends, from restored
};

// Toggles decided from the toolkit's lagging state drift only now and then, so every
// sequence runs several rounds, the cases interleaved.
constexpr int kRounds = 10;

TEST_F(WindowOpsTest, EveryToggleSequenceEndsWhereItsCountSays) {
    const ToggleCase cases[] = {
        {"plugin:window|toggle_maximize", 2, false, false},
        {"plugin:window|toggle_maximize", 3, false, true},
        {"plugin:window|toggle_maximize", 4, false, false},
        {"plugin:window|toggle_maximize", 2, true, false},
        {"plugin:window|toggle_maximize", 3, true, true},
        {"plugin:window|toggle_maximize", 4, true, false},
        {"plugin:window|internal_toggle_maximize", 2, false, false},
        {"plugin:window|internal_toggle_maximize", 3, false, true},
        {"plugin:window|internal_toggle_maximize", 4, false, false},
        {"plugin:window|internal_toggle_maximize", 2, true, false},
        {"plugin:window|internal_toggle_maximize", 3, true, true},
        {"plugin:window|internal_toggle_maximize", 4, true, false},
    };
    ASSERT_EQ(settled_maximized(false), false);
    std::map<const ToggleCase*, int> wrong;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& c : cases) {
            ASSERT_EQ(toggle(c.command, c.toggles, c.in_flight), true) << c.command;
            const json ended = settled_maximized(c.maximized);
            wrong[&c] += ended != c.maximized;
            if (ended == true) { // back to restored for the next sequence
                ASSERT_EQ(toggle("plugin:window|toggle_maximize", 1, false), true);
                ASSERT_EQ(settled_maximized(false), false) << "round " << round;
            }
        }
    }
    for (const auto& c : cases) {
        EXPECT_EQ(wrong[&c], 0) << c.toggles << " × " << c.command
                                << (c.in_flight ? " in flight" : " awaited") << " did not end "
                                << (c.maximized ? "maximized" : "restored") << " in " << wrong[&c]
                                << " of " << kRounds << " rounds";
    }
}

// The window manager, or the user through it, may maximize or restore the window on its
// own, also right after a burst of toggles whose reports it folded into one: the next
// toggle goes from the state the window is in then.
TEST_F(WindowOpsTest, NextToggleFollowsWhatTheWindowManagerDidOnItsOwn) {
    const Geometry window = geometry();
    ASSERT_FALSE(window.id.empty());
    struct Case {
        int burst;      // toggles in flight first
        const char* wm; // what the window manager is then told by wmctrl
        bool maximized; // after it, and restored or maximized again by one toggle
    };
    const Case cases[] = {
        {2, "add,maximized_vert,maximized_horz", true},
        {4, "add,maximized_vert,maximized_horz", true},
        {3, "remove,maximized_vert,maximized_horz", false},
    };
    std::map<const Case*, int> wrong;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& c : cases) {
            ASSERT_EQ(toggle("plugin:window|toggle_maximize", c.burst, true), true);
            ASSERT_EQ(settled_maximized(c.burst % 2 == 1), c.burst % 2 == 1);
            std::system(("wmctrl -ir " + window.id + " -b " + c.wm).c_str());
            ASSERT_EQ(settled_maximized(c.maximized), c.maximized) << c.wm;
            ASSERT_EQ(toggle("plugin:window|toggle_maximize", 1, false), true);
            const json ended = settled_maximized(!c.maximized);
            wrong[&c] += ended != !c.maximized;
            if (ended == true) {
                ASSERT_EQ(toggle("plugin:window|toggle_maximize", 1, false), true);
                ASSERT_EQ(settled_maximized(false), false) << "round " << round;
            }
        }
    }
    for (const auto& c : cases) {
        EXPECT_EQ(wrong[&c], 0) << "after " << c.burst << " toggles and " << c.wm
                                << ", a toggle went the wrong way in " << wrong[&c] << " of "
                                << kRounds << " rounds";
    }
}

class FixedSizeWindowTest : public WindowOpsTest {
  protected:
    void SetUp() override {
        WindowConfig config = main_window();
        config.resizable = false;
        open(config);
    }
};

// The window manager does not maximize a window that cannot be resized, whoever asks, so
// what is counted is the requests themselves: each maximize or restore is a _NET_WM_STATE
// message to the root window, which xev hears too.
TEST_F(FixedSizeWindowTest, InternalToggleAsksNothingOfAWindowThatCannotResize) {
    ASSERT_EQ(invoke("plugin:window|is_resizable"), (json{{"ok", true}, {"value", false}}));
    const Geometry window = geometry();
    ASSERT_FALSE(window.id.empty());
    char log[] = "/tmp/orvix-xev-XXXXXX";
    close(mkstemp(log));
    // Ends xev and removes its log however the test ends.
    struct Listening {
        std::string log;
        int pid;
        ~Listening() {
            kill(pid, SIGTERM);
            std::remove(log.c_str());
        }
    } const listening{log, std::stoi(shell_out("xev -root -event substructure >" +
                                               std::string(log) + " 2>&1 & echo $!"))};
    // Only this window's state requests count.
    const std::string needle = "window 0x" + [&] {
        std::ostringstream hex;
        hex << std::hex << std::stoul(window.id);
        return hex.str();
    }();
    const auto requests = [&] {
        std::ifstream in(log);
        int count = 0;
        for (std::string line, previous; std::getline(in, line); previous = line) {
            count += line.find("(_NET_WM_STATE)") != std::string::npos &&
                     previous.find(needle + ",") != std::string::npos;
        }
        return count;
    };
    const auto wait_for_requests = [&](int expected) {
        for (int attempt = 0; attempt < 250 && requests() < expected; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            is_maximized(); // runs the loop
        }
    };
    // The page's own toggle asks, which also shows that xev listens by now.
    for (int attempt = 0; attempt < 10 && requests() == 0; ++attempt) {
        ASSERT_EQ(toggle("plugin:window|toggle_maximize", 1, false), true);
        wait_for_requests(1);
    }
    const int before = requests();
    ASSERT_GT(before, 0) << "xev heard no state request";
    for (const auto& [toggles, in_flight] : {std::pair{1, false}, {2, false}, {3, true}}) {
        ASSERT_EQ(toggle("plugin:window|internal_toggle_maximize", toggles, in_flight), true);
    }
    ASSERT_EQ(toggle("plugin:window|toggle_maximize", 1, false), true); // the closing marker
    wait_for_requests(before + 1);
    EXPECT_EQ(settled_maximized(false), false);
    EXPECT_EQ(requests(), before + 1)
        << "the internal toggle asked the window manager to change the window";
}

// Side buttons: X11's buttons 8 (back) and 9 (forward).

const char* const kRecordSideButtons = R"(
    window.seen = [];
    const record = (e) => {
      if (e.button < 3) return;
      seen.push({ type: e.type, button: e.button, buttons: e.buttons, detail: e.detail,
        bubbles: e.bubbles, cancelable: e.cancelable, composed: e.composed,
        phase: e.eventPhase, target: e.target.id,
        clientX: e.clientX, clientY: e.clientY, screenX: e.screenX, screenY: e.screenY,
        pageX: e.pageX, pageY: e.pageY, offsetX: e.offsetX, offsetY: e.offsetY,
        ctrlKey: e.ctrlKey, shiftKey: e.shiftKey, altKey: e.altKey, metaKey: e.metaKey });
    };
    window.addEventListener('mousedown', record);
    window.addEventListener('mouseup', record);
    return true;)";

TEST_F(WindowOpsTest, SideButtonClicksReachThePageAsPressAndRelease) {
    const Geometry window = geometry();
    ASSERT_FALSE(window.id.empty()) << "no window titled kavo";
    ASSERT_EQ(eval(kRecordSideButtons), true);
    // Below the title bar and away from the number: the page's own container is hit.
    const int x = 100, y = 500;
    struct Case {
        const char* xdotool; // after the pointer is in place
        int button;
        int detail; // of the last press
        bool ctrl, shift;
    };
    const Case cases[] = {
        {"click 8", 3, 1, false, false},
        {"click 9", 4, 1, false, false},
        {"keydown ctrl click 9 keyup ctrl", 4, 1, true, false},
        {"keydown shift click 8 keyup shift", 3, 1, false, true},
        {"click --repeat 2 --delay 60 8", 3, 2, false, false},
    };
    for (const auto& c : cases) {
        // Past the double-click time, so that each case counts its clicks from 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ASSERT_EQ(eval("seen.length = 0; return true;"), true);
        std::system(("xdotool mousemove " + std::to_string(window.x + x) + " " +
                     std::to_string(window.y + y) + " " + c.xdotool)
                        .c_str());
        const std::size_t events = c.detail * 2;
        const json seen = wait_for("seen.length", events);
        ASSERT_EQ(seen, events) << c.xdotool << ": " << eval("return seen;");
        const json all = eval("return seen;");
        for (std::size_t i = 0; i < events; ++i) {
            const bool press = i % 2 == 0;
            const int held = press ? (c.button == 3 ? 8 : 16) : 0;
            const json expected = {
                {"type", press ? "mousedown" : "mouseup"},
                {"button", c.button},
                {"buttons", held},
                {"detail", static_cast<int>(i / 2) + 1},
                {"bubbles", true},
                {"cancelable", true},
                {"composed", true},
                {"phase", 3}, // heard on the window while bubbling up from the target
                {"target", "app-trigger"},
                {"clientX", x},
                {"clientY", y},
                {"screenX", window.x + x},
                {"screenY", window.y + y},
                {"pageX", x},
                {"pageY", y},
                {"offsetX", x},
                {"offsetY", y},
                {"ctrlKey", c.ctrl},
                {"shiftKey", c.shift},
                {"altKey", false},
                {"metaKey", false},
            };
            EXPECT_EQ(all[i], expected) << c.xdotool << ", event " << i;
        }
    }
}

// A quit waits until the page has seen each release its window handed it. A page that cancels
// "pointerdown" is sent no "mouseup" for that press: the release still counts as seen once
// it has reached the page, or every quit after a click would wait out its whole bound.
TEST_F(WindowOpsTest, AReleaseCountsAsSeenWhenThePageCancelsItsPointerDown) {
    const Geometry window = geometry();
    ASSERT_FALSE(window.id.empty()) << "no window titled kavo";
    ASSERT_EQ(eval("window.releases = 0; window.mouseups = 0;"
                   "addEventListener('pointerdown', (e) => e.preventDefault(), true);"
                   "addEventListener('pointerup', () => { releases += 1; });"
                   "addEventListener('mouseup', () => { mouseups += 1; });"
                   "return true;"),
              true);
    std::system(("xdotool mousemove " + std::to_string(window.x + 100) + " " +
                 std::to_string(window.y + 500) + " click 1")
                    .c_str());
    ASSERT_EQ(wait_for("releases", 1), 1);
    EXPECT_EQ(eval("return mouseups;"), 0); // the engine kept the mouse event from the page
    EXPECT_EQ(window_->handed_input(), 1U);
    EXPECT_EQ(input_seen(), 1);
}

TEST_F(WindowOpsTest, SideButtonsStepThroughHistoryOnceUnlessThePagePreventsIt) {
    const Geometry window = geometry();
    ASSERT_FALSE(window.id.empty()) << "no window titled kavo";
    ASSERT_EQ(eval("history.pushState(null, '', '#one'); history.pushState(null, '', '#two');"
                   "window.releases = 0; window.prevent = false;"
                   "window.addEventListener('mouseup', (e) => {"
                   "  if (e.button < 3) return;"
                   "  releases++;"
                   "  if (prevent) e.preventDefault();"
                   "});"
                   "return location.hash;"),
              "#two");
    const std::string pointer = "xdotool mousemove " + std::to_string(window.x + 100) + " " +
                                std::to_string(window.y + 500) + " ";
    int releases = 0;
    // Read a while after the release reached the page: a second step, from the engine's own
    // handling of the button, would have landed by then.
    const auto hash_after = [&](const std::string& click) {
        std::system((pointer + click).c_str());
        EXPECT_EQ(wait_for("releases", ++releases), releases) << click;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return eval("return location.hash;");
    };
    EXPECT_EQ(hash_after("click 8"), "#one");
    EXPECT_EQ(hash_after("click 9"), "#two");
    ASSERT_EQ(eval("prevent = true; return true;"), true);
    EXPECT_EQ(hash_after("click 8"), "#two");
}

// The close request: the page's listener hears it, whichever way the window is closed.

TEST_F(WindowOpsTest, PageHearsTheCloseRequestBeforeItsWindowGoes) {
    struct Case {
        const char* how;
        std::function<void(const Geometry&)> close;
    };
    const Case cases[] = {
        {"command",
         [this](const Geometry&) {
             // Not awaited: the page goes before the answer could come back.
             eval("window.__ORVIX__.window.getCurrentWindow().close(); return true;");
         }},
        {"window manager", [](const Geometry& g) { std::system(("wmctrl -ic " + g.id).c_str()); }},
        {"keyboard",
         [](const Geometry& g) {
             std::system(("xdotool windowactivate --sync " + g.id + " key ctrl+w").c_str());
         }},
    };
    for (const auto& c : cases) {
        const Geometry window = geometry();
        ASSERT_FALSE(window.id.empty()) << c.how;
        ASSERT_EQ(eval("await window.__ORVIX__.event.listen('orvix://close-requested', () =>"
                       "  window.__ORVIX_INTERNALS__.invoke('heard', { how: " +
                       json(c.how).dump() +
                       " }));"
                       "return true;"),
                  true);
        heard_.clear();
        c.close(window);
        pump_until([] { return find("main") == nullptr; });
        ASSERT_EQ(find("main"), nullptr) << c.how << ": the window did not close";
        EXPECT_EQ(heard_, c.how);
        open(main_window());
    }
}

// A page stuck in an endless loop has its web process ended about ten seconds on, and the page
// is loaded again in a new one, in the same window and with what it had stored; one line on
// standard error says so.
TEST_F(WindowOpsTest, APageThatStopsAnsweringIsLoadedAgain) {
    ASSERT_EQ(eval("localStorage.setItem('kavo_max_range', '4321'); window.before = true;"
                   "return true;"),
              true);
    platform::Window* const before = find("main");
    const std::string err = capture_stderr([&] {
        window_->run_script("setTimeout(() => { for (;;) {} }, 0);");
        // Asked afresh now and then (an ask of the stuck page may never be answered), for
        // at most about forty seconds.
        auto reloaded = std::make_shared<bool>(false);
        for (int round = 0; round < 8 && !*reloaded; ++round) {
            window_->evaluate("return location.protocol === 'orvix:' && !window.before &&"
                              " document.readyState === 'complete';",
                              [reloaded](const Result<std::string>& answer) {
                                  *reloaded = *reloaded || (answer && *answer == "true");
                              });
            pump_until([reloaded] { return *reloaded; });
        }
        EXPECT_TRUE(*reloaded) << "the stuck page was not loaded again";
    });
    EXPECT_EQ(find("main"), before) << "the window is the same";
    EXPECT_EQ(eval("return localStorage.getItem('kavo_max_range');"), "4321");
    EXPECT_EQ(err, "orvix: the web process of window `main` stopped answering and was ended; "
                   "reloading its page\n");
}

// A listener that never returns holds the close up for a moment only.
TEST_F(WindowOpsTest, ACloseGoesOnWhenTheCloseListenerNeverReturns) {
    const Geometry window = geometry();
    ASSERT_FALSE(window.id.empty());
    ASSERT_EQ(eval("await window.__ORVIX__.event.listen('orvix://close-requested', () => {"
                   "  for (;;) {}"
                   "});"
                   "return true;"),
              true);
    std::system(("wmctrl -ic " + window.id).c_str());
    pump_until([] { return find("main") == nullptr; });
    EXPECT_EQ(find("main"), nullptr) << "the window did not close";
    open(main_window());
}

} // namespace
} // namespace orvix::testing
