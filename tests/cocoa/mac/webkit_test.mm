// The macOS backend against the real WebKit, in the test process, on a Mac (the macOS
// workflow runs it; nothing here runs on Linux, where cocoa_compile_check compiles it). The
// tests drive the backend through the seam, as the shell does, and read the page by script.
//
// Local storage is read again by a second start: the workflow runs the suite once more with
// ORVIX_SECOND_START set, and the one test that runs then finds what the first run stored.

#include "orvix/platform/platform.hpp"

#import <AppKit/AppKit.h>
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
