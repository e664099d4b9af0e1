// The macOS backend against the real WebKit, in the test process, on a Mac (the macOS
// workflow runs it; nothing here runs on Linux, where cocoa_compile_check compiles it). The
// tests drive the backend through the seam, as the shell does, and read the page by script.
//
// Local storage is read again by a second start: the workflow runs the suite once more with
// ORVIX_SECOND_START set, and the one test that runs then finds what the first run stored.

#include "orvix/platform/platform.hpp"
#include "orvix/platform/system.hpp"

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace orvix {
namespace {

using platform::EventLoop;
using platform::Window;

std::unique_ptr<EventLoop>& loop() {
    static std::unique_ptr<EventLoop> opened;
    return opened;
}

// Runs the loop until `done` or the time is up: a runner shares its cores with others.
bool pump_until(const std::function<bool()>& done, double seconds = 30) {
    NSDate* until = [NSDate dateWithTimeIntervalSinceNow:seconds];
    while (!done()) {
        if ([until timeIntervalSinceNow] <= 0) {
            return false;
        }
        @autoreleasepool {
            [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode
                                     beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.01]];
        }
    }
    return true;
}

// Where the first start leaves the value it stored, for the second.
std::string stored_value_file() {
    return std::string([NSTemporaryDirectory() UTF8String]) + "orvix-webkit-test-stored";
}

class WebKitTest : public ::testing::Test {
  protected:
    void open() {
        platform::WebViewSetup setup;
        setup.page_scheme = "orvix";
        setup.message_handler = "ipc";
        setup.url = "orvix://localhost/";
        setup.scripts = {"window.injected = 'at document start';"};
        setup.serve = [](std::string_view url) {
            Response response;
            const bool page = url == "orvix://localhost/" || url == "orvix://localhost";
            response.status = page || url.ends_with("/data") ? 200 : 404;
            response.headers = {{"Content-Type", page ? "text/html" : "application/json"},
                                {"X-Orvix", "yes"}};
            response.body = page ? "<!doctype html><p>page</p>" : R"({"served":true})";
            return response;
        };
        platform::WindowEvents events;
        events.message = [this](Window&, const std::string& page_url,
                                const platform::PostedText& text, platform::MessageReply reply) {
            origin_ = page_url;
            reply("pong:" + std::string(text.whole().text));
        };
        events.load_started = [this](Window&) { ++loads_; };
        events.destroyed = [this](Window&) { window_.reset(); };
        WindowConfig config;
        config.label = "main";
        config.decorations = false;
        auto made = loop()->create_window(config, std::move(setup), std::move(events));
        ASSERT_TRUE(made.has_value()) << made.error().message;
        window_ = *std::move(made);
        ASSERT_TRUE(page_loaded());
    }

    // Whether a new document of the app's page has committed and loaded, within the bound.
    // Until the navigation commits, a script runs in the web view's first, empty document
    // (complete too), or, on a reload, in the previous one: each document seen is marked.
    bool page_loaded() {
        return pump_until([this] {
            return evaluate("const ready = location.href === 'orvix://localhost/' &&"
                            " document.readyState === 'complete' && !window.seen;"
                            " if (ready) window.seen = true; return ready;") == "true";
        });
    }

    void TearDown() override { window_.reset(); }

    // The window AppKit has for the one the test opened: the one whose view is a web view.
    NSWindow* ns_window() const {
        for (NSWindow* window in [NSApp windows]) {
            if ([[window contentView] isKindOfClass:[WKWebView class]]) {
                return window;
            }
        }
        return nil;
    }

    // The body's value as JSON, or the error's message.
    std::string evaluate(const std::string& body) {
        std::optional<std::string> answer;
        window_->evaluate(body, [&answer](Result<std::string> result) {
            answer = result ? *result : "error: " + result.error().message;
        });
        EXPECT_TRUE(pump_until([&answer] { return answer.has_value(); })) << body;
        return answer.value_or("(no answer)");
    }

    std::unique_ptr<Window> window_;
    std::string origin_;
    int loads_ = 0;
};

TEST_F(WebKitTest, ScriptsAreEvaluatedAndInjectedAtDocumentStart) {
    open();
    EXPECT_EQ(evaluate("return 6 * 7;"), "42");
    EXPECT_EQ(evaluate("return window.injected;"), "\"at document start\"");
    EXPECT_EQ(evaluate("throw new Error('refused');").rfind("error: ", 0), 0U);
}

TEST_F(WebKitTest, BridgeMessagesAreAnsweredWithTheirOrigin) {
    open();
    EXPECT_EQ(evaluate("return await window.webkit.messageHandlers.ipc.postMessage('ping');"),
              "\"pong:ping\"");
    EXPECT_EQ(evaluate("return await Promise.all(['a', 'b'].map("
                       "t => window.webkit.messageHandlers.ipc.postMessage(t)));"),
              "[\"pong:a\",\"pong:b\"]");
    EXPECT_EQ(origin_.rfind("orvix://localhost", 0), 0U) << origin_;
}

TEST_F(WebKitTest, ThePageSchemeAnswersWithStatusAndHeaders) {
    open();
    EXPECT_EQ(evaluate("const r = await fetch('orvix://localhost/data');"
                       "return [r.status, r.headers.get('content-type'),"
                       " r.headers.get('x-orvix'), await r.json()];"),
              "[200,\"application/json\",\"yes\",{\"served\":true}]");
    EXPECT_EQ(evaluate("return (await fetch('orvix://localhost/missing')).status;"), "404");
}

TEST_F(WebKitTest, LocalStorageSurvivesAReload) {
    open();
    const std::string value = std::to_string(arc4random());
    EXPECT_EQ(evaluate("localStorage.setItem('orvix_test', '" + value + "'); return 1;"), "1");
    const int loads = loads_;
    window_->reload();
    ASSERT_TRUE(pump_until([&] { return loads_ > loads; }));
    ASSERT_TRUE(page_loaded());
    EXPECT_EQ(evaluate("return localStorage.getItem('orvix_test');"), "\"" + value + "\"");
    std::ofstream(stored_value_file()) << value;
}

TEST_F(WebKitTest, LocalStorageSurvivesASecondStart) {
    if (std::getenv("ORVIX_SECOND_START") == nullptr) {
        GTEST_SKIP() << "run by the second start (ORVIX_SECOND_START)";
    }
    std::string value;
    ASSERT_TRUE(std::ifstream(stored_value_file()) >> value) << "the first start stored nothing";
    open();
    EXPECT_EQ(evaluate("return localStorage.getItem('orvix_test');"), "\"" + value + "\"");
}

// The sRGB grey of a colour, or -1.
double grey(NSColor* color) {
    NSColor* rgb = [color colorUsingColorSpace:[NSColorSpace sRGBColorSpace]];
    return rgb != nil && [rgb redComponent] == [rgb blueComponent] ? [rgb redComponent] : -1;
}

// What the shell paints follows the system's appearance while the app runs, and WebKit's own
// white is never painted under the page.
TEST_F(WebKitTest, ThePaintFollowsTheAppearanceAndWebKitsWhiteStaysOff) {
    open();
    NSWindow* window = ns_window();
    ASSERT_NE(window, nil);
    EXPECT_FALSE([[[window contentView] valueForKey:@"drawsBackground"] boolValue]);
    struct Case {
        NSAppearanceName name;
        double level;
    };
    for (const Case c :
         {Case{NSAppearanceNameDarkAqua, 0x12 / 255.0}, Case{NSAppearanceNameAqua, 1}}) {
        SCOPED_TRACE([c.name UTF8String]);
        [NSApp setAppearance:[NSAppearance appearanceNamed:c.name]];
        EXPECT_TRUE(pump_until([&] {
            if (@available(macOS 12.0, *)) {
                WKWebView* view = static_cast<WKWebView*>([window contentView]);
                if (std::abs(grey([view underPageBackgroundColor]) - c.level) >= 1e-3) {
                    return false;
                }
            }
            return std::abs(grey([window backgroundColor]) - c.level) < 1e-3;
        }));
    }
    [NSApp setAppearance:nil];
}

// A zoomed window that the system gives another frame (as tiling does) is zoomed no more.
TEST_F(WebKitTest, AZoomedWindowTheSystemReframesIsRestored) {
    open();
    window_->set_maximized(true);
    ASSERT_TRUE(pump_until([this] { return window_->state().maximized; }));
    NSWindow* window = ns_window();
    NSRect half = [[window screen] visibleFrame];
    half.size.width /= 2;
    [window setFrame:half display:YES];
    EXPECT_TRUE(pump_until([this] { return !window_->state().maximized; }));
}

// In full screen the title bar that slides in shows the window's buttons; out of it the
// window has none.
TEST_F(WebKitTest, FullScreenShowsTheWindowsButtonsAndTheyGoAfterwards) {
    open();
    NSWindow* window = ns_window();
    const auto in_fullscreen = [window] {
        return ([window styleMask] & NSWindowStyleMaskFullScreen) != 0;
    };
    window_->set_fullscreen(true);
    ASSERT_TRUE(pump_until(in_fullscreen));
    for (const NSWindowButton button :
         {NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton}) {
        EXPECT_FALSE([[window standardWindowButton:button] isHidden]) << button;
    }
    window_->set_fullscreen(false);
    ASSERT_TRUE(pump_until([&] { return !in_fullscreen() && !window_->state().fullscreen; }));
    EXPECT_TRUE(pump_until([window] {
        return [window standardWindowButton:NSWindowCloseButton] == nil ||
               [[window standardWindowButton:NSWindowCloseButton] isHidden];
    }));
}

// The title bar's double click as the user set it, read through the app's defaults, which
// search the user's global ones; the app's own value stands in for System Settings' here.
TEST(TitleBarDoubleClick, IsReadFromTheUsersDefaults) {
    NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
    struct Case {
        NSString* action;
        TitleBarDoubleClick does;
    };
    for (const Case c : {Case{@"Minimize", TitleBarDoubleClick::minimize},
                         Case{@"None", TitleBarDoubleClick::nothing},
                         Case{@"Maximize", TitleBarDoubleClick::toggle_maximize}}) {
        SCOPED_TRACE([c.action UTF8String]);
        [defaults setObject:c.action forKey:@"AppleActionOnDoubleClick"];
        EXPECT_EQ(platform::title_bar_double_click(), c.does);
    }
    [defaults removeObjectForKey:@"AppleActionOnDoubleClick"];
}

} // namespace
} // namespace orvix

int main(int argc, char** argv) {
    @autoreleasepool {
        ::testing::InitGoogleTest(&argc, argv);
        auto opened = orvix::platform::open_event_loop("cocoa_webkit_tests", "com.you.kavo.tests");
        if (!opened) {
            fprintf(stderr, "%s\n", opened.error().message.c_str());
            return 1;
        }
        orvix::loop() = *std::move(opened);
        int result = 1;
        orvix::loop()->run([&result] {
            result = RUN_ALL_TESTS();
            orvix::loop()->quit(result);
        });
        orvix::loop().reset();
        return result;
    }
}
