// The macOS backend's window and event loop, run against GNUstep's AppKit on a virtual
// display, with the stand-ins of doubles.hpp for WebKit and for what GNUstep lacks. The
// tests drive the backend through the seam, as the shell does, and play the page through
// the stand-in web view. Where GNUstep's AppKit behaves unlike Apple's, the test says so and
// checks the backend's own part.

#include "../window_command_cases.hpp"
#include "doubles.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/platform/system.hpp"

#import <Foundation/NSDebug.h>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <objc/runtime.h>
#include <set>
#include <string>
#include <vector>

namespace orvix {
namespace {

using platform::EventLoop;
using platform::Window;

std::unique_ptr<EventLoop>& loop() {
    static std::unique_ptr<EventLoop> opened;
    return opened;
}

// Runs the loop's sources and the display's events until `done` or the time is up.
// Generous: the display and its window manager share a busy machine with other suites.
bool pump_until(const std::function<bool()>& done, double seconds = 30) {
    NSDate* until = [NSDate dateWithTimeIntervalSinceNow:seconds];
    while (!done()) {
        if ([until timeIntervalSinceNow] <= 0) {
            return false;
        }
        @autoreleasepool {
            NSEvent* event = [NSApp nextEventMatchingMask:NSAnyEventMask
                                                untilDate:[NSDate dateWithTimeIntervalSinceNow:0.01]
                                                   inMode:NSDefaultRunLoopMode
                                                  dequeue:YES];
            if (event != nil) {
                [NSApp sendEvent:event];
            }
        }
    }
    return true;
}

void pump_for(double seconds) {
    pump_until([] { return false; }, seconds);
}

std::string text(NSString* value) {
    return value != nil ? [value UTF8String] : "(nil)";
}

// What the window told the shell, in order.
struct Heard {
    std::vector<std::string> events;
    std::vector<std::string> origins; // of the messages heard
    std::vector<bool> maximized;
    std::vector<platform::SideButton> buttons;
    std::function<void()> go_on;
    bool visible_when_close_requested = false;
};

WindowConfig main_window() {
    WindowConfig config;
    config.label = "main";
    config.title = "Kāvo";
    config.decorations = false;
    return config;
}

platform::WebViewSetup page_setup() {
    platform::WebViewSetup setup;
    setup.page_scheme = "orvix";
    setup.message_handler = "ipc";
    setup.url = "orvix://localhost/index.html";
    setup.scripts = {"window.first = 1", "window.second = 2"};
    setup.serve = [](std::string_view url) {
        Response response;
        response.status = url.ends_with("missing") ? 404 : 200;
        response.headers = {{"Content-Type", "text/html"}, {"X-Part", "a"}, {"X-Part", "b"}};
        response.body = std::string("<p>") + std::string(url) + "</p>";
        return response;
    };
    return setup;
}

// A window as the shell makes one: it keeps the events, and deletes the window when told it
// is gone, as the shell's window list does.
class WindowTest : public ::testing::Test {
  protected:
    // The page loads at once unless `page_loads` is false: the window then waits to show.
    void open(const WindowConfig& config = main_window(), platform::WindowEvents events = {},
              bool page_loads = true) {
        heard_ = std::make_shared<Heard>();
        auto heard = heard_;
        if (!events.message) {
            events.message = [this](Window&, const std::string& origin,
                                    const platform::PostedText& posted,
                                    platform::MessageReply reply) {
                heard_->origins.push_back(origin);
                const std::string text(posted.whole().text);
                heard_->events.push_back("message " + text);
                if (on_message_) {
                    on_message_(text, std::move(reply));
                }
            };
        }
        events.load_started = [heard](Window&) { heard->events.push_back("load started"); };
        events.web_process_ended = [heard](Window&) {
            heard->events.push_back("web process ended");
        };
        events.maximized_changed = [heard](Window&, bool maximized) {
            heard->maximized.push_back(maximized);
        };
        events.close_requested = [heard](Window& window, std::function<void()> go_on) {
            heard->events.push_back("close requested");
            heard->visible_when_close_requested = window.state().visible;
            heard->go_on = std::move(go_on);
        };
        events.side_button = [heard](Window&, const platform::SideButton& button) {
            heard->buttons.push_back(button);
        };
        events.destroyed = [this, heard](Window&) {
            heard->events.push_back("destroyed");
            window_.reset();
        };
        NSArray* before = [[[NSApp windows] copy] autorelease];
        auto made = loop()->create_window(config, page_setup(), std::move(events));
        ASSERT_TRUE(made.has_value()) << made.error().message;
        window_ = *std::move(made);
        ns_window_ = nil;
        for (NSWindow* window in [NSApp windows]) {
            if ([window isKindOfClass:NSClassFromString(@"OrvixNSWindow")] &&
                ![before containsObject:window]) {
                ns_window_ = window;
            }
        }
        ASSERT_NE(ns_window_, nil);
        if (page_loads) {
            doubles::finish_navigation(web_view());
        }
    }

    void TearDown() override {
        window_.reset();
        pump_for(0.05);
    }

    static NSWindow* newest_window() {
        NSWindow* found = nil;
        for (NSWindow* window in [NSApp windows]) {
            if ([window isKindOfClass:NSClassFromString(@"OrvixNSWindow")] && [window isVisible]) {
                found = window;
            }
        }
        return found;
    }

    WKWebView* web_view() const { return static_cast<WKWebView*>([ns_window_ contentView]); }

    std::unique_ptr<Window> window_;
    NSWindow* ns_window_ = nil;
    std::shared_ptr<Heard> heard_;
    std::function<void(const std::string&, platform::MessageReply)> on_message_;
};

TEST_F(WindowTest, MainIsBorderlessAt800x600AndKeyWithTheWebViewFirstResponder) {
    const int activations_before = doubles::activations();
    open();
    const platform::WindowState state = window_->state();
    EXPECT_EQ(state.title, "Kāvo");
    EXPECT_FALSE(state.decorated);
    EXPECT_EQ([ns_window_ styleMask] & NSWindowStyleMaskTitled, 0U);
    EXPECT_EQ(state.inner_size.width, 800);
    EXPECT_EQ(state.inner_size.height, 600);
    EXPECT_TRUE(state.visible);
    EXPECT_FALSE(state.maximized);
    // Full screen is the window's own, not a space beside it, with or without a title bar.
    EXPECT_NE([ns_window_ collectionBehavior] & NSWindowCollectionBehaviorFullScreenPrimary, 0U);
    // Keys reach the page before any click: the web view is the first responder at once.
    EXPECT_TRUE([web_view() isKindOfClass:[WKWebView class]]);
    EXPECT_EQ([ns_window_ firstResponder], web_view());
    EXPECT_EQ([ns_window_ initialFirstResponder], web_view());
    // Key once the window manager has focused it; the application was brought forward.
    EXPECT_TRUE(pump_until([this] { return window_->state().focused; }));
    EXPECT_EQ([NSApp keyWindow], ns_window_);
    EXPECT_GT(doubles::activations(), activations_before);
    // The page: its address loaded, its scripts at document start in order.
    const doubles::WebViewRecord record = doubles::record(web_view());
    EXPECT_EQ(record.loaded_url, "orvix://localhost/index.html");
    EXPECT_EQ(record.user_scripts,
              (std::vector<std::string>{"window.first = 1", "window.second = 2"}));
}

// The page's background in an appearance, as the window and the view under the page have it.
void expect_background(NSWindow* window, WKWebView* view, double level) {
    for (NSColor* color : {[window backgroundColor], [view underPageBackgroundColor]}) {
        ASSERT_NE(color, nil);
        NSColor* rgb = [color colorUsingColorSpaceName:NSCalibratedRGBColorSpace];
        ASSERT_NE(rgb, nil);
        EXPECT_NEAR([rgb redComponent], level, 1e-6);
        EXPECT_NEAR([rgb greenComponent], level, 1e-6);
        EXPECT_NEAR([rgb blueComponent], level, 1e-6);
    }
}

constexpr double kDarkPage = 0x12 / 255.0; // the page's dark background, #121212

// The window, and the view under the page until it paints, start in the page's background
// of the active appearance, not in AppKit's grey or WebKit's white; and follow the system's
// appearance when it changes while the app runs, as AppKit tells the view.
TEST_F(WindowTest, TheWindowStartsInThePagesBackgroundAndFollowsTheAppearance) {
    NSAppearance* light = [NSAppearance appearanceNamed:NSAppearanceNameAqua];
    NSAppearance* dark = [NSAppearance appearanceNamed:NSAppearanceNameDarkAqua];
    ASSERT_NE(dark, nil);
    struct Case {
        const char* name;
        NSAppearance* first;
        double first_level;
        NSAppearance* then;
        double then_level;
    };
    const Case cases[] = {
        {"light, then dark", light, 1, dark, kDarkPage},
        {"dark, then light", dark, kDarkPage, light, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubles::set_appearance(c.first);
        open(main_window(), {}, false);
        expect_background(ns_window_, web_view(), c.first_level);
        // WebKit's white is not painted either: the window's background shows until the page.
        EXPECT_FALSE(doubles::record(web_view()).draws_background);
        doubles::set_appearance(c.then);
        [web_view() viewDidChangeEffectiveAppearance];
        expect_background(ns_window_, web_view(), c.then_level);
        window_.reset();
        pump_for(0.05);
    }
    doubles::set_appearance(nil);
}

// The window shows once its page has loaded, so that its first frame is the page's, or after
// half a second when the page is slow; either way once, taking the keyboard.
TEST_F(WindowTest, TheWindowShowsOnceThePageHasLoadedOrAfterAShortWait) {
    for (const bool loads : {true, false}) {
        SCOPED_TRACE(loads ? "the page loads" : "the page is slow");
        const int activations_before = doubles::activations();
        open(main_window(), {}, false);
        EXPECT_FALSE([ns_window_ isVisible]);
        if (loads) {
            doubles::finish_navigation(web_view());
            EXPECT_TRUE([ns_window_ isVisible]);
        } else {
            EXPECT_TRUE(pump_until([this] { return [ns_window_ isVisible] == YES; }, 5));
        }
        EXPECT_EQ(doubles::activations(), activations_before + 1);
        doubles::finish_navigation(web_view()); // a later page shows nothing again
        EXPECT_EQ(doubles::activations(), activations_before + 1);
        EXPECT_TRUE(pump_until([this] { return window_->state().focused; }));
        window_.reset();
        pump_for(0.05);
    }
}

// WebKit expects the reply handler to be called exactly once, whatever the shell does.
TEST_F(WindowTest, APageMessageGetsExactlyOneReply) {
    struct Case {
        const char* name;
        id body;
        std::function<void(const std::string&, platform::MessageReply)> shell;
        const char* reply;
        const char* error;
    };
    const Case cases[] = {
        {"answered", @"ping",
         [](const std::string& text, platform::MessageReply reply) { reply("pong to " + text); },
         "pong to ping", nullptr},
        {"answered twice", @"ping",
         [](const std::string&, platform::MessageReply reply) {
             reply("first");
             reply("second");
         },
         "first", nullptr},
        {"answered later", @"ping",
         [](const std::string&, platform::MessageReply reply) {
             loop()->post_to_main([reply] { reply("later"); });
         },
         "later", nullptr},
        {"dropped", @"ping", [](const std::string&, platform::MessageReply) {}, nullptr,
         "the shell dropped this message unanswered"},
        {"not text", @42, nullptr, nullptr, "the shell takes only text messages on this handler"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on_message_ = c.shell;
        auto replies = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
        doubles::post_message(web_view(), @"ipc", c.body, [replies](id reply, NSString* error) {
            replies->emplace_back(reply != nil ? text(reply) : "(nil)", text(error));
        });
        pump_for(0.05);
        ASSERT_EQ(replies->size(), 1U);
        EXPECT_EQ(replies->front().first, c.reply != nullptr ? c.reply : "(nil)");
        EXPECT_EQ(replies->front().second, c.error != nullptr ? c.error : "(nil)");
    }
}

// A message's page is the frame's it comes from, not the view's current address, which a
// navigation under way has changed already; a frame inside the page is not heard at all.
TEST_F(WindowTest, AMessagesOriginIsItsFramesAndOnlyTheMainFramesAreHeard) {
    struct Case {
        const char* name;
        doubles::Frame from;
        const char* origin; // nullptr: refused
    };
    const Case cases[] = {
        {"the page", {}, "orvix://localhost/index.html"},
        {"the page before the next one",
         {true, @"https://example.com/before"},
         "https://example.com/before"},
        {"a frame inside the page", {false, @"orvix://localhost/index.html"}, nullptr},
        {"a foreign frame inside the page", {false, @"https://example.com/ad"}, nullptr},
    };
    open();
    on_message_ = [](const std::string&, platform::MessageReply reply) { reply("heard"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard_->origins.clear();
        std::string answer, error;
        doubles::post_message(
            web_view(), @"ipc", @"ping",
            [&](id reply, NSString* refusal) {
                answer = text(reply);
                error = text(refusal);
            },
            c.from);
        if (c.origin != nullptr) {
            EXPECT_EQ(heard_->origins, std::vector<std::string>{c.origin});
            EXPECT_EQ(answer, "heard");
        } else {
            EXPECT_TRUE(heard_->origins.empty());
            EXPECT_EQ(error, "the shell takes messages from the main frame only");
        }
    }
}

} // namespace
} // namespace orvix

// A string of any UTF-16 units, a lone surrogate too, as Apple's strings hold what a page's
// script posts (GNUstep makes none of such units). Its primitives are a string's own.
@interface UnitsString : NSString {
    unichar* _units;
    NSUInteger _length;
}
- (instancetype)initWithUnits:(const std::vector<unichar>&)units;
@end

@implementation UnitsString
- (instancetype)initWithUnits:(const std::vector<unichar>&)units {
    if ((self = [super init])) {
        _length = units.size();
        _units = static_cast<unichar*>(malloc(std::max<std::size_t>(1, _length) * sizeof(unichar)));
        std::copy(units.begin(), units.end(), _units);
    }
    return self;
}
- (void)dealloc {
    free(_units);
    [super dealloc];
}
- (NSUInteger)length {
    return _length;
}
- (unichar)characterAtIndex:(NSUInteger)index {
    return _units[index];
}
- (void)getCharacters:(unichar*)buffer range:(NSRange)range {
    std::copy(_units + range.location, _units + NSMaxRange(range), buffer);
}
@end

namespace orvix {
namespace {

// A page's text reaches the shell whole, however Foundation would cut it: a NUL inside, a
// surrogate without its other half (U+FFFD), and a text longer than one piece of the
// conversion with a pair across the pieces' border; and its start alone, as the key check reads
// it.
TEST_F(WindowTest, APagesTextArrivesWhole) {
    std::vector<unichar> long_text(4095, 'x');
    long_text.insert(long_text.end(), {0xD83D, 0xDE00, 'y'});
    const std::string long_utf8 = std::string(4095, 'x') + "\xF0\x9F\x98\x80y";
    struct Case {
        const char* name;
        std::vector<unichar> units;
        std::string text;
        std::string head; // of three units
    };
    const Case cases[] = {
        {"a NUL inside", {'a', 0, 'b'}, std::string("a\0b", 3), std::string("a\0b", 3)},
        {"a lone surrogate",
         {'a', 0xD83D, 'b'},
         "a\xEF\xBF\xBD"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a pair across two pieces", long_text, long_utf8, "xxx"},
    };
    std::string head;
    platform::WindowEvents events;
    events.message = [&](Window&, const std::string&, const platform::PostedText& posted,
                         platform::MessageReply reply) {
        heard_->events.push_back("message " + std::string(posted.whole().text));
        head = posted.head(3);
        reply("heard");
    };
    open(main_window(), std::move(events));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard_->events.clear();
        NSString* body = [[[UnitsString alloc] initWithUnits:c.units] autorelease];
        doubles::post_message(web_view(), @"ipc", body, [](id, NSString*) {});
        EXPECT_EQ(heard_->events, std::vector<std::string>{"message " + c.text});
        EXPECT_EQ(head, c.head);
    }
}

TEST_F(WindowTest, ASchemeTaskIsAnsweredWithStatusHeadersAndBody) {
    open();
    for (const auto& [address, status] : std::vector<std::pair<NSString*, NSInteger>>{
             {@"orvix://localhost/index.html", 200}, {@"orvix://localhost/missing", 404}}) {
        SCOPED_TRACE(text(address));
        DoubleSchemeTask* task =
            [[[DoubleSchemeTask alloc] initWithURL:[NSURL URLWithString:address]] autorelease];
        ASSERT_TRUE(doubles::request_page(web_view(), task));
        ASSERT_TRUE([[task response] isKindOfClass:[NSHTTPURLResponse class]]);
        NSHTTPURLResponse* response = static_cast<NSHTTPURLResponse*>([task response]);
        EXPECT_EQ([response statusCode], status);
        EXPECT_EQ(text([[response URL] absoluteString]), text(address));
        NSDictionary* fields = [response allHeaderFields];
        EXPECT_EQ(text([fields objectForKey:@"Content-Type"]), "text/html");
        // A header named twice is sent once, its values joined.
        EXPECT_EQ(text([fields objectForKey:@"X-Part"]), "a, b");
        const std::string body(static_cast<const char*>([[task body] bytes]), [[task body] length]);
        EXPECT_EQ(body, "<p>" + text(address) + "</p>");
        EXPECT_EQ([task finished], 1);
        EXPECT_EQ([task error], nil);
    }
}

TEST_F(WindowTest, ScriptsAndReloadsReachTheWebView) {
    open();
    window_->run_script("document.title = 'x'");
    window_->evaluate("return 1 + 1;", [](Result<std::string>) {});
    window_->reload();
    const doubles::WebViewRecord record = doubles::record(web_view());
    EXPECT_EQ(record.scripts, (std::vector<std::string>{"document.title = 'x'"}));
    // The page writes the result as JSON itself.
    ASSERT_EQ(record.calls.size(), 1U);
    EXPECT_EQ(record.calls[0], "return JSON.stringify(await (async () => {\nreturn 1 + 1;\n})());");
    EXPECT_EQ(record.reloads, 1);
}

// A WebKit without its own way of ending a hung page's process (the stand-in has none): the
// window takes a new web view of the same configuration, the shell hears of the end as of a
// crash, and its reload shows the page again in the new view, which the page's messages reach.
TEST_F(WindowTest, AHungPageIsEndedByANewWebViewWhereWebKitHasNoWayOfItsOwn) {
    open();
    WKWebView* hung = web_view();
    ASSERT_FALSE([hung respondsToSelector:NSSelectorFromString(@"_killWebContentProcess")]);
    heard_->events.clear();
    window_->end_web_process();
    EXPECT_EQ(heard_->events, std::vector<std::string>{"web process ended"});
    WKWebView* fresh = web_view();
    EXPECT_NE(fresh, hung);
    EXPECT_EQ([ns_window_ firstResponder], fresh);
    // In the page's background until the page paints, as the first view was.
    expect_background(ns_window_, fresh, 1);
    EXPECT_FALSE(doubles::record(fresh).draws_background);
    window_->reload();
    EXPECT_EQ(doubles::record(fresh).loaded_url, "orvix://localhost/index.html");
    EXPECT_EQ(doubles::record(fresh).reloads, 0);
    window_->reload(); // a reload as any other from then on
    EXPECT_EQ(doubles::record(fresh).reloads, 1);
    on_message_ = [](const std::string&, platform::MessageReply reply) { reply("heard"); };
    std::string answer;
    doubles::post_message(fresh, @"ipc", @"ping",
                          [&answer](id reply, NSString*) { answer = text(reply); });
    EXPECT_EQ(answer, "heard");
}

TEST_F(WindowTest, ANewPageLoadingIsReported) {
    open();
    doubles::start_navigation(web_view());
    EXPECT_EQ(heard_->events, (std::vector<std::string>{"load started"}));
}

} // namespace
} // namespace orvix

// What AppKit tells a view of a drag over it: where it came from (nil: another program).
@interface DragFrom : NSObject {
    id _source;
}
- (instancetype)initWithSource:(id)source;
- (id)draggingSource;
@end
@implementation DragFrom
- (instancetype)initWithSource:(id)source {
    if ((self = [super init])) {
        _source = source;
    }
    return self;
}
- (id)draggingSource {
    return _source;
}
@end

namespace orvix {
namespace {

// A link or file from another program would replace the app's page: the view turns it away
// before WebKit sees it, and a drag that began in the app itself still lands.
TEST_F(WindowTest, OnlyADragThatBeganInTheAppLandsOnThePage) {
    open();
    struct Case {
        bool from_this_app;
        NSDragOperation entered;
        bool performed;
    };
    for (const Case c :
         {Case{false, NSDragOperationNone, false}, Case{true, NSDragOperationCopy, true}}) {
        DragFrom* drag = [[DragFrom alloc] initWithSource:c.from_this_app ? web_view() : nil];
        const auto info = (id<NSDraggingInfo>)drag;
        const int taken = doubles::record(web_view()).drops_taken;
        EXPECT_EQ([web_view() draggingEntered:info], c.entered) << c.from_this_app;
        EXPECT_EQ([web_view() draggingUpdated:info], c.entered) << c.from_this_app;
        EXPECT_EQ([web_view() performDragOperation:info] == YES, c.performed) << c.from_this_app;
        EXPECT_EQ(doubles::record(web_view()).drops_taken - taken, c.performed ? 1 : 0);
        [drag release];
    }
}

// AppKit never reports a window without a title bar zoomed; the backend keeps the state.
// GNUstep's window manager places a borderless window where it is told, as AppKit does.
TEST_F(WindowTest, ToggledTwiceTheWindowIsMaximizedThenRestoredAndBothAreReported) {
    struct Case {
        const char* name;
        std::function<void(Window&, NSWindow*)> toggle;
    };
    const Case cases[] = {
        {"from the shell",
         [](Window& window, NSWindow*) { window.set_maximized(!window.state().maximized); }},
        {"from the Window menu's Zoom",
         [](Window&, NSWindow* window) { [window performZoom:nil]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        pump_for(0.1);
        const NSRect before = [ns_window_ frame];
        const NSRect visible = [[ns_window_ screen] visibleFrame];

        // The frames asked for; GNUstep's window manager may still move the window after,
        // which changes nothing of its state.
        c.toggle(*window_, ns_window_);
        EXPECT_TRUE(NSEqualRects([ns_window_ frame], visible));
        pump_for(0.1);
        EXPECT_TRUE(window_->state().maximized);
        EXPECT_TRUE([ns_window_ isZoomed]);

        c.toggle(*window_, ns_window_);
        EXPECT_TRUE(NSEqualRects([ns_window_ frame], before));
        pump_for(0.1);
        EXPECT_FALSE(window_->state().maximized);
        EXPECT_FALSE([ns_window_ isZoomed]);
        EXPECT_EQ(heard_->maximized, (std::vector<bool>{true, false}));
        window_.reset();
    }
}

// The frames a zoom passes through, and the late ones GNUstep's window system reports, leave
// it zoomed; a resize by the user, as AppKit reports its end, does not.
TEST_F(WindowTest, AZoomedWindowResizedByTheUserIsZoomedNoMoreAndThatIsReported) {
    open();
    window_->set_maximized(true);
    pump_for(0.3);
    EXPECT_TRUE(window_->state().maximized);
    [[ns_window_ delegate] performSelector:@selector(windowDidEndLiveResize:) withObject:nil];
    EXPECT_FALSE(window_->state().maximized);
    EXPECT_EQ(heard_->maximized, (std::vector<bool>{true, false}));
}

// macOS moves and resizes a window itself too (tiling and Fill, Move & Resize, a display that
// goes): a zoomed window given another frame is zoomed no more, and that is reported; given
// the zoom's own frame again, it stays zoomed.
TEST_F(WindowTest, AZoomedWindowTheSystemPutsElsewhereIsZoomedNoMore) {
    struct Case {
        const char* name;
        std::function<NSRect(NSRect)> frame; // from the screen's visible frame
        bool ends;
    };
    const Case cases[] = {
        {"tiled to the left half",
         [](NSRect visible) {
             return NSMakeRect(visible.origin.x, visible.origin.y, visible.size.width / 2,
                               visible.size.height);
         },
         true},
        {"the zoom's own frame again", [](NSRect visible) { return visible; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        window_->set_maximized(true);
        pump_for(0.3);
        ASSERT_TRUE(window_->state().maximized);
        [ns_window_ setFrame:c.frame([[ns_window_ screen] visibleFrame]) display:YES];
        if (c.ends) {
            EXPECT_TRUE(pump_until([this] { return !window_->state().maximized; }, 5));
            EXPECT_EQ(heard_->maximized, (std::vector<bool>{true, false}));
        } else {
            pump_for(0.6); // longer than a frame must stand before the zoom follows it
            EXPECT_TRUE(window_->state().maximized);
            EXPECT_EQ(heard_->maximized, (std::vector<bool>{true}));
        }
        window_.reset();
        heard_->maximized.clear();
    }
}

TEST_F(WindowTest, ACloseRequestReachesThePageBeforeTheWindowGoes) {
    open();
    window_->close();
    EXPECT_EQ(heard_->events, (std::vector<std::string>{"close requested"}));
    EXPECT_TRUE(heard_->visible_when_close_requested);
    EXPECT_TRUE([ns_window_ isVisible]);
    // A second request while the page is told asks nothing more.
    window_->close();
    EXPECT_EQ(heard_->events.size(), 1U);
    ASSERT_TRUE(heard_->go_on);
    heard_->go_on();
    pump_for(0.05);
    EXPECT_EQ(heard_->events, (std::vector<std::string>{"close requested", "destroyed"}));
    EXPECT_EQ(window_, nullptr); // deleted from its own destroyed report
    EXPECT_EQ(newest_window(), nil);
}

// GNUstep's events carry no button number of their own: the test's event carries it, as
// Apple's does.
} // namespace
} // namespace orvix

@interface SideButtonEvent : NSEvent {
    NSInteger _button;
    NSPoint _location;
    NSEventModifierFlags _flags;
}
- (instancetype)initWithButton:(NSInteger)button
                      location:(NSPoint)location
                         flags:(NSEventModifierFlags)flags;
@end

@implementation SideButtonEvent
- (instancetype)initWithButton:(NSInteger)button
                      location:(NSPoint)location
                         flags:(NSEventModifierFlags)flags {
    if ((self = [super init])) {
        _button = button;
        _location = location;
        _flags = flags;
    }
    return self;
}
- (NSInteger)buttonNumber {
    return _button;
}
- (NSPoint)locationInWindow {
    return _location;
}
- (NSEventModifierFlags)modifierFlags {
    return _flags;
}
- (NSInteger)clickCount {
    return 1;
}
@end

// The delegate method of macOS 12 and later, which GNUstep's protocol does not name.
@protocol SecureRestorableState <NSObject>
- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app;
@end

namespace orvix {
namespace {

TEST_F(WindowTest, SideButtonsReachTheShellAs3And4WithTheirCoordinates) {
    open();
    pump_for(0.1);
    const NSPoint at = NSMakePoint(120, 150); // from the bottom-left corner, as AppKit counts
    // GNUstep's window has a frame of its own around the content; AppKit's borderless one has
    // none. The view's own conversion says where the point is in it.
    const NSPoint in_view = [web_view() convertPoint:at fromView:nil];
    const NSPoint on_screen = [ns_window_ convertBaseToScreen:at];
    const double screen_height = NSHeight([[[NSScreen screens] firstObject] frame]);

    SideButtonEvent* back =
        [[[SideButtonEvent alloc] initWithButton:3 location:at
                                           flags:NSEventModifierFlagShift] autorelease];
    SideButtonEvent* forward =
        [[[SideButtonEvent alloc] initWithButton:4 location:at
                                           flags:NSEventModifierFlagCommand] autorelease];
    SideButtonEvent* middle = [[[SideButtonEvent alloc] initWithButton:2 location:at
                                                                 flags:0] autorelease];
    [web_view() otherMouseDown:back];
    [web_view() otherMouseUp:forward];
    [web_view() otherMouseDown:middle]; // the web view's own
    ASSERT_EQ(heard_->buttons.size(), 2U);

    const platform::SideButton& pressed = heard_->buttons[0];
    EXPECT_TRUE(pressed.press);
    EXPECT_EQ(pressed.button, 3);
    EXPECT_EQ(pressed.buttons & 8, 8); // held while pressed
    EXPECT_EQ(pressed.detail, 1);
    EXPECT_EQ(pressed.x, in_view.x);
    EXPECT_EQ(pressed.y, 600 - in_view.y); // from the top, as the page counts
    EXPECT_EQ(pressed.screen_x, on_screen.x);
    EXPECT_EQ(pressed.screen_y, screen_height - on_screen.y);
    EXPECT_TRUE(pressed.shift);
    EXPECT_FALSE(pressed.meta);

    const platform::SideButton& released = heard_->buttons[1];
    EXPECT_FALSE(released.press);
    EXPECT_EQ(released.button, 4);
    EXPECT_EQ(released.buttons & 16, 0); // no longer held
    EXPECT_TRUE(released.meta);
    EXPECT_FALSE(released.shift);
}

// The shell's quit waits until the page has seen what the window handed it: the window counts
// the main-button releases and key presses on their way to the page, for the page it shows.
TEST_F(WindowTest, ReleasesAndKeysHandedToThePageAreCountedForItsPageAlone) {
    WindowConfig config = main_window();
    platform::WebViewSetup setup = page_setup();
    setup.shell_world = "shell";
    setup.shell_scripts = {"window.count = 0"};
    NSArray* before_open = [[[NSApp windows] copy] autorelease];
    auto made = loop()->create_window(config, std::move(setup), {});
    ASSERT_TRUE(made.has_value()) << made.error().message;
    window_ = *std::move(made);
    NSWindow* shown = nil;
    for (NSWindow* window in [NSApp windows]) {
        if ([window isKindOfClass:NSClassFromString(@"OrvixNSWindow")] &&
            ![before_open containsObject:window]) {
            shown = window;
        }
    }
    ASSERT_NE(shown, nil);
    WKWebView* view = static_cast<WKWebView*>([shown contentView]);
    doubles::finish_navigation(view); // the window shows once its page has loaded
    // The shell's scripts run in its own world, apart from the page's, and so do its questions.
    const auto before = doubles::record(view);
    EXPECT_EQ(before.user_scripts,
              (std::vector<std::string>{"window.first = 1", "window.second = 2"}));
    EXPECT_EQ(before.world_scripts.at("shell"), (std::vector<std::string>{"window.count = 0"}));
    window_->evaluate_in_shell_world("return 1;", [](Result<std::string>) {});
    window_->evaluate("return 2;", [](Result<std::string>) {});
    EXPECT_EQ(doubles::record(view).call_worlds, (std::vector<std::string>{"shell", "page"}));

    EXPECT_EQ(window_->handed_input(), 0U);
    const NSPoint at = NSMakePoint(120, 150);
    NSEvent* release = [NSEvent mouseEventWithType:NSLeftMouseUp
                                          location:at
                                     modifierFlags:0
                                         timestamp:0
                                      windowNumber:[shown windowNumber]
                                           context:nil
                                       eventNumber:0
                                        clickCount:1
                                          pressure:0];
    NSEvent* key = [NSEvent keyEventWithType:NSKeyDown
                                    location:at
                               modifierFlags:0
                                   timestamp:0
                                windowNumber:[shown windowNumber]
                                     context:nil
                                  characters:@" "
                 charactersIgnoringModifiers:@" "
                                   isARepeat:NO
                                     keyCode:49];
    [view mouseUp:release];
    [view keyDown:key];
    [view keyDown:key];
    EXPECT_EQ(window_->handed_input(), 3U);
    // A side button's release is the shell's, not a main-button release.
    [view otherMouseUp:[[[SideButtonEvent alloc] initWithButton:3 location:at
                                                          flags:0] autorelease]];
    EXPECT_EQ(window_->handed_input(), 3U);
    // A new page starts from nothing: what the old one was handed went with it.
    doubles::commit_navigation(view);
    EXPECT_EQ(window_->handed_input(), 0U);
    [view mouseUp:release];
    EXPECT_EQ(window_->handed_input(), 1U);
}

// The standard window actions stay enabled on a window without title-bar buttons; they go by
// what the window may do.
TEST_F(WindowTest, WindowMenuItemsAreEnabledByWhatTheWindowMayDo) {
    struct Case {
        const char* action;
        bool enabled;
        bool enabled_when_fixed;
    };
    const Case cases[] = {
        {"performClose:", true, false},
        {"performMiniaturize:", true, false},
        {"performZoom:", true, false},
        {"toggleFullScreen:", true, true},
    };
    WindowConfig fixed = main_window();
    fixed.closable = fixed.minimizable = fixed.resizable = false;
    for (const bool is_fixed : {false, true}) {
        open(is_fixed ? fixed : main_window());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.action) + (is_fixed ? " (fixed)" : ""));
            NSMenuItem* item = [[[NSMenuItem alloc]
                initWithTitle:@"item"
                       action:NSSelectorFromString([NSString stringWithUTF8String:c.action])
                keyEquivalent:@""] autorelease];
            EXPECT_EQ(static_cast<bool>([ns_window_ validateMenuItem:item]),
                      is_fixed ? c.enabled_when_fixed : c.enabled);
        }
        window_.reset();
    }
}

// GNUstep has no full screen: the stand-in records the request. What is the backend's own is
// the style the window has when AppKit is asked (a title bar, which AppKit needs, over the
// page and hidden by full screen) and the borderless style given back on the way out.
TEST_F(WindowTest, FullScreenIsAskedWithATitleBarThatGoesAgainAfterwards) {
    open();
    const NSWindowStyleMask windowed = [ns_window_ styleMask];
    const int before = doubles::fullscreen_requests();
    window_->set_fullscreen(true);
    ASSERT_EQ(doubles::fullscreen_requests(), before + 1);
    const NSWindowStyleMask asked = doubles::style_at_fullscreen_request();
    EXPECT_NE(asked & NSWindowStyleMaskTitled, 0U);
    EXPECT_NE(asked & NSWindowStyleMaskFullSizeContentView, 0U);
    EXPECT_FALSE(window_->state().decorated); // to the shell, the window has none still
    // The title bar's buttons, which the style made, stay hidden: the window shows none.
    for (const NSWindowButton button :
         {NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton}) {
        SCOPED_TRACE(button);
        NSButton* shown = [ns_window_ standardWindowButton:button];
        ASSERT_NE(shown, nil);
        EXPECT_TRUE([shown isHidden]);
    }
    // AppKit's transition, as Apple reports it to the delegate. In full screen the buttons show
    // in the title bar that slides in at the top, so that the mouse can leave it; they go
    // again as full screen ends.
    const auto buttons_hidden = [this] {
        std::vector<bool> hidden;
        for (const NSWindowButton button :
             {NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton}) {
            hidden.push_back([[ns_window_ standardWindowButton:button] isHidden] == YES);
        }
        return hidden;
    };
    id delegate = [ns_window_ delegate];
    [delegate performSelector:@selector(windowWillEnterFullScreen:) withObject:nil];
    EXPECT_EQ(buttons_hidden(), (std::vector<bool>{false, false, false}));
    [delegate performSelector:@selector(windowWillExitFullScreen:) withObject:nil];
    EXPECT_EQ(buttons_hidden(), (std::vector<bool>{true, true, true}));
    [delegate performSelector:@selector(windowDidExitFullScreen:) withObject:nil];
    EXPECT_EQ([ns_window_ styleMask], windowed);
    EXPECT_FALSE(window_->state().decorated);
}

// Full screen's failures end where the window is. A request that starts no transition (GNUstep
// starts none, and AppKit says nothing then) gives the borrowed title bar back soon after, and
// a maximize is no longer held. An exit that fails leaves the window in full screen, a maximize
// still held for its real end.
TEST_F(WindowTest, FullScreenThatNeverStartsOrFailsToEndLeavesTheWindowConsistent) {
    open();
    const NSWindowStyleMask windowed = [ns_window_ styleMask];
    const NSRect visible = [[ns_window_ screen] visibleFrame];
    window_->set_fullscreen(true);
    ASSERT_NE([ns_window_ styleMask] & NSWindowStyleMaskTitled, 0U);
    EXPECT_TRUE(pump_until([&] { return [ns_window_ styleMask] == windowed; }, 5));
    EXPECT_FALSE(window_->state().decorated);
    window_->set_maximized(true);
    EXPECT_TRUE(NSEqualRects([ns_window_ frame], visible));
    window_->set_maximized(false);

    id delegate = [ns_window_ delegate];
    window_->set_fullscreen(true);
    [delegate performSelector:@selector(windowWillEnterFullScreen:) withObject:nil];
    // As AppKit marks a window in full screen.
    [ns_window_ setStyleMask:[ns_window_ styleMask] | NSWindowStyleMaskFullScreen];
    const NSRect in_fullscreen = [ns_window_ frame];
    window_->set_fullscreen(false);
    [delegate performSelector:@selector(windowDidFailToExitFullScreen:) withObject:ns_window_];
    EXPECT_TRUE(window_->state().fullscreen);
    window_->set_maximized(true);
    EXPECT_TRUE(NSEqualRects([ns_window_ frame], in_fullscreen));
    [ns_window_ setStyleMask:[ns_window_ styleMask] & ~NSWindowStyleMaskFullScreen];
    [delegate performSelector:@selector(windowDidExitFullScreen:) withObject:nil];
    EXPECT_EQ([ns_window_ styleMask], windowed);
    EXPECT_TRUE(NSEqualRects([ns_window_ frame], visible));
}

// Full screen holds the window's frame: a maximize asked meanwhile waits for its end, when the
// window takes the state asked last and the shell hears it, changed or not, since the shell
// waits for an answer to what it asked.
TEST_F(WindowTest, AMaximizeAskedInFullScreenIsAppliedWhenItEnds) {
    struct Case {
        const char* name;
        std::vector<bool> asked;
        bool zoomed;
    };
    const Case cases[] = {
        {"maximize", {true}, true},
        {"maximize, then restore", {true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        pump_for(0.1);
        const NSRect before = [ns_window_ frame];
        const NSRect visible = [[ns_window_ screen] visibleFrame];
        id delegate = [ns_window_ delegate];
        window_->set_fullscreen(true);
        [delegate performSelector:@selector(windowWillEnterFullScreen:) withObject:nil];
        for (const bool maximized : c.asked) {
            window_->set_maximized(maximized);
        }
        EXPECT_TRUE(NSEqualRects([ns_window_ frame], before));
        EXPECT_FALSE(window_->state().maximized);
        EXPECT_TRUE(heard_->maximized.empty());

        [delegate performSelector:@selector(windowDidExitFullScreen:) withObject:nil];
        EXPECT_TRUE(NSEqualRects([ns_window_ frame], c.zoomed ? visible : before));
        EXPECT_EQ(window_->state().maximized, c.zoomed);
        EXPECT_EQ(heard_->maximized, std::vector<bool>{c.zoomed});
        window_.reset();
    }
}

// AppKit's keyDown: of a window, where the test counts the keys the window hands on.
int keys_handed_on = 0;
void hand_key_on(id, SEL, NSEvent*) {
    ++keys_handed_on;
}

// A key the page leaves alone comes up to the window, where AppKit beeps at it. The window
// ends plain keys there; a Command key that no menu item took goes on to AppKit's own
// handling (the test stands in for it where the window hands the key on).
TEST_F(WindowTest, KeysThePageLeavesEndAtTheWindowButCommandKeysGoOn) {
    struct Case {
        const char* name;
        unichar key;
        NSEventModifierFlags modifiers;
        bool handed_on;
    };
    const Case cases[] = {
        {"a letter", 'a', 0, false},
        {"Escape", 0x1b, 0, false},
        {"Left", NSLeftArrowFunctionKey, 0, false},
        {"Right with Shift", NSRightArrowFunctionKey, NSEventModifierFlagShift, false},
        {"Command-K, no menu item's", 'k', NSEventModifierFlagCommand, true},
    };
    open();
    const Method key_down = class_getInstanceMethod([NSWindow class], @selector(keyDown:));
    const IMP appkit = method_setImplementation(key_down, reinterpret_cast<IMP>(&hand_key_on));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSString* characters = [NSString stringWithCharacters:&c.key length:1];
        NSEvent* event = [NSEvent keyEventWithType:NSKeyDown
                                          location:NSZeroPoint
                                     modifierFlags:c.modifiers
                                         timestamp:0
                                      windowNumber:[ns_window_ windowNumber]
                                           context:nil
                                        characters:characters
                       charactersIgnoringModifiers:characters
                                         isARepeat:NO
                                           keyCode:0];
        keys_handed_on = 0;
        [ns_window_ keyDown:event];
        EXPECT_EQ(keys_handed_on, c.handed_on ? 1 : 0);
    }
    method_setImplementation(key_down, appkit);
}

// A single-window app: AppKit offers no tabs for its window.
// The user's choice for a title bar's double click, read from their global defaults at each
// double click, as System Settings writes it; zoom when nothing is set.
TEST(TitleBarDoubleClick, FollowsTheUsersGlobalSetting) {
    using enum TitleBarDoubleClick;
    struct Case {
        NSDictionary* global;
        TitleBarDoubleClick does;
    };
    const Case cases[] = {
        {@{@"AppleActionOnDoubleClick" : @"Maximize"}, toggle_maximize},
        {@{@"AppleActionOnDoubleClick" : @"Minimize"}, minimize},
        {@{@"AppleActionOnDoubleClick" : @"None"}, nothing},
        {@{@"AppleMiniaturizeOnDoubleClick" : [NSNumber numberWithBool:YES]}, minimize},
        {@{}, toggle_maximize},
    };
    NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
    for (const Case& c : cases) {
        SCOPED_TRACE([[c.global description] UTF8String]);
        [defaults setPersistentDomain:c.global forName:NSGlobalDomain];
        EXPECT_EQ(platform::title_bar_double_click(), c.does);
    }
    [defaults removePersistentDomainForName:NSGlobalDomain];
}

TEST(Application, AutomaticWindowTabbingIsOff) {
    EXPECT_FALSE([NSWindow allowsAutomaticWindowTabbing]);
}

// A message to a freed object is caught only while freed objects are kept as zombies: the
// run is worth nothing without them, whatever lost the setting on the way.
TEST(Zombies, FreedObjectsAreKeptAsZombies) {
    ASSERT_TRUE(NSZombieEnabled);
    EXPECT_FALSE(NSDeallocateZombies);
    NSObject* freed = [[NSObject alloc] init];
    [freed release];
    // Read through the runtime, which sends no message: the object's class is now the zombie's.
    EXPECT_STREQ(class_getName(object_getClass(freed)), "NSZombie");
}

// macOS 14 writes a warning to standard error at start unless the application's delegate
// says that it supports secure restorable state.
TEST(Application, SupportsSecureRestorableState) {
    id<SecureRestorableState> delegate = static_cast<id<SecureRestorableState>>([NSApp delegate]);
    ASSERT_TRUE([delegate respondsToSelector:@selector(applicationSupportsSecureRestorableState:)]);
    EXPECT_TRUE([delegate applicationSupportsSecureRestorableState:NSApp]);
}

// AppKit asks the delegate and waits; the app settles its pages and quits, its clean-up runs
// inside the loop, and only then does AppKit end the process, with status 0, having told
// the application's observers. Apple's terminate: runs the loop itself while it waits;
// GNUstep's returns, and the test runs the loop. Run in a process of its own.
TEST(SystemQuit, QuitRunsTheCleanUpThenEndsTheProcessWith0) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            [[NSNotificationCenter defaultCenter]
                addObserverForName:NSApplicationWillTerminateNotification
                            object:nil
                             queue:nil
                        usingBlock:^(NSNotification*) {
                          fprintf(stderr, "[will terminate]\n");
                        }];
            loop()->on_system_quit(
                [] {
                    fprintf(stderr, "[asked to quit]\n");
                    // The pages settle first, as the quit key waits for them.
                    loop()->run_after(std::chrono::milliseconds(50), [] { loop()->quit(0); });
                },
                [](int code) {
                    fprintf(stderr, "[clean-up %d]\n", code);
                    loop().reset(); // the shell and its loop go
                });
            [NSApp terminate:nil];
            fprintf(stderr, "[terminate: returned]\n");
            pump_for(30);
            fprintf(stderr, "[still running]\n");
        },
        ::testing::ExitedWithCode(0),
        "\\[asked to quit\\].*\\[clean-up 0\\].*\\[will terminate\\]");
}

// The last window's close ends the app as Quit does: the shell quits with 0, the loop asks
// the system to terminate, the clean-up runs inside the loop, and only then does AppKit end
// the process, with status 0, having told its observers. The app is not asked again: its
// pages are gone. Run in a process of its own.
TEST_F(WindowTest, TheLastWindowsCloseEndsTheAppThroughTheSystemsTermination) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            [[NSNotificationCenter defaultCenter]
                addObserverForName:NSApplicationWillTerminateNotification
                            object:nil
                             queue:nil
                        usingBlock:^(NSNotification*) {
                          fprintf(stderr, "[will terminate]\n");
                        }];
            loop()->on_system_quit([] { fprintf(stderr, "[asked to quit]\n"); },
                                   [](int code) {
                                       fprintf(stderr, "[clean-up %d]\n", code);
                                       loop().reset();
                                   });
            open();
            window_->close();
            if (heard_->go_on) {
                heard_->go_on();
            }
            // As the shell does once its last window is destroyed.
            if (!window_) {
                fprintf(stderr, "[last window gone]\n");
                loop()->quit(0);
            }
            pump_for(30);
            fprintf(stderr, "[still running]\n");
        },
        ::testing::ExitedWithCode(0),
        "\\[last window gone\\]\n\\[clean-up 0\\]\n\\[will terminate\\]");
}

} // namespace
} // namespace orvix

int main(int argc, char** argv) {
    @autoreleasepool {
        [NSApplication sharedApplication];
        ::testing::InitGoogleTest(&argc, argv);
        auto opened = orvix::platform::open_event_loop("kavo", "com.you.kavo");
        if (!opened) {
            fprintf(stderr, "%s\n", opened.error().message.c_str());
            return 1;
        }
        orvix::loop() = *std::move(opened);
        // The tests run once the loop runs, as the shell's windows open.
        int result = 1;
        orvix::loop()->run([&result] {
            result = RUN_ALL_TESTS();
            orvix::loop()->quit(result);
        });
        orvix::loop().reset();
        return result;
    }
}

namespace orvix {
namespace {

namespace op = platform::operation;
using platform::WindowFlag;

using Readback = std::function<bool(NSWindow*, WKWebView*, const platform::WindowOperation&)>;

bool same_size(NSSize size, double width, double height) {
    return size.width == width && size.height == height;
}

// How AppKit shows each setter's operation, by command; GNUstep keeps what is asked of a
// window's frame as AppKit does, so sizes read back exactly.
const std::map<std::string, Readback>& readbacks() {
    static const std::map<std::string, Readback> all = {
        {"set_title",
         [](NSWindow* w, WKWebView*, const auto& o) {
             return text([w title]) == std::get<op::SetTitle>(o).title;
         }},
        {"set_size",
         [](NSWindow* w, WKWebView*, const auto& o) {
             const auto& size = std::get<op::SetSize>(o);
             return same_size([w contentRectForFrameRect:[w frame]].size, size.width, size.height);
         }},
        {"set_webview_size",
         [](NSWindow* w, WKWebView*, const auto& o) {
             const auto& size = std::get<op::SetSize>(o);
             return same_size([w contentRectForFrameRect:[w frame]].size, size.width, size.height);
         }},
        {"set_min_size",
         [](NSWindow* w, WKWebView*, const auto& o) {
             const auto& l = std::get<op::SetSizeLimits>(o);
             return same_size([w contentMinSize], l.min_width.value_or(0),
                              l.min_height.value_or(0));
         }},
        {"set_max_size",
         [](NSWindow* w, WKWebView*, const auto& o) {
             const auto& l = std::get<op::SetSizeLimits>(o);
             // Lifted: AppKit takes the largest float; GNUstep caps a frame at 10000 points.
             return !l.max_width && [w contentMaxSize].width > 5000 &&
                    [w contentMinSize].width == l.min_width.value_or(0);
         }},
        {"set_size_constraints",
         [](NSWindow* w, WKWebView*, const auto& o) {
             const auto& l = std::get<op::SetSizeLimits>(o);
             return [w contentMinSize].width == l.min_width.value_or(0) &&
                    [w contentMaxSize].height == l.max_height.value_or(0);
         }},
        {"set_position",
         [](NSWindow* w, WKWebView*, const auto& o) {
             const auto& p = std::get<op::SetPosition>(o);
             NSScreen* primary = [[NSScreen screens] firstObject];
             return NSMinX([w frame]) == p.x &&
                    NSMaxY([w frame]) == NSHeight([primary frame]) - p.y;
         }},
        {"show", [](NSWindow* w, WKWebView*, const auto&) { return [w isVisible] == YES; }},
        {"hide", [](NSWindow* w, WKWebView*, const auto&) { return [w isVisible] == NO; }},
        {"set_always_on_top",
         [](NSWindow* w, WKWebView*, const auto&) { return [w level] == NSFloatingWindowLevel; }},
        {"set_always_on_bottom",
         [](NSWindow* w, WKWebView*, const auto&) { return [w level] < NSNormalWindowLevel; }},
        {"set_resizable",
         [](NSWindow* w, WKWebView*, const auto&) {
             return ([w styleMask] & NSWindowStyleMaskResizable) == 0;
         }},
        {"set_minimizable",
         [](NSWindow* w, WKWebView*, const auto&) {
             return ([w styleMask] & NSWindowStyleMaskMiniaturizable) == 0;
         }},
        {"set_closable",
         [](NSWindow* w, WKWebView*, const auto&) {
             return ([w styleMask] & NSWindowStyleMaskClosable) == 0;
         }},
        {"set_decorations",
         [](NSWindow* w, WKWebView*, const auto&) {
             return ([w styleMask] & NSWindowStyleMaskTitled) != 0;
         }},
        {"set_shadow", [](NSWindow* w, WKWebView*, const auto&) { return ![w hasShadow]; }},
        {"set_ignore_cursor_events",
         [](NSWindow* w, WKWebView*, const auto&) { return [w ignoresMouseEvents] == YES; }},
        {"set_visible_on_all_workspaces",
         [](NSWindow* w, WKWebView*, const auto&) {
             return ([w collectionBehavior] & NSWindowCollectionBehaviorCanJoinAllSpaces) != 0;
         }},
        {"set_theme",
         [](NSWindow* w, WKWebView*, const auto& o) {
             const auto& theme = std::get<op::SetTheme>(o);
             return !theme.dark ||
                    text([[w effectiveAppearance] name]) == text(NSAppearanceNameDarkAqua);
         }},
        {"set_background_color",
         [](NSWindow* w, WKWebView*, const auto& o) {
             const auto color = std::get<op::SetBackgroundColor>(o).color.value_or(
                 platform::Color{255, 255, 255, 255});
             NSColor* rgb =
                 [[w backgroundColor] colorUsingColorSpaceName:NSCalibratedRGBColorSpace];
             return rgb != nil && std::lround([rgb redComponent] * 255) == color.red &&
                    std::lround([rgb greenComponent] * 255) == color.green &&
                    std::lround([rgb blueComponent] * 255) == color.blue;
         }},
        {"set_webview_zoom",
         [](NSWindow*, WKWebView* v, const auto& o) {
             return doubles::record(v).page_zoom == std::get<op::SetZoom>(o).factor;
         }},
        {"webview_hide", [](NSWindow*, WKWebView* v, const auto&) { return [v isHidden] == YES; }},
        {"webview_show", [](NSWindow*, WKWebView* v, const auto&) { return [v isHidden] == NO; }},
        {"set_webview_focus",
         [](NSWindow* w, WKWebView* v, const auto&) { return [w firstResponder] == v; }},
    };
    return all;
}

// What AppKit has no call for, or what nothing on GNUstep shows (the pointer, the Dock, the
// application's attention request): carried out without a failure, and nothing read.
const std::set<std::string> kNotReadHere = {
    "set_skip_taskbar",
    "set_maximizable",
    "set_cursor_grab",
    "set_cursor_position",
    "start_resize_dragging",
    "set_focusable",
    "set_enabled",
    "set_cursor_visible",
    "set_cursor_icon",
    "request_user_attention",
    "set_focus",
    "center",
    "unminimize",
    "clear_all_browsing_data",
    "set_webview_background_color",
};

// The groups' table of setters, each carried out on a fresh window through the seam, as the
// shell hands it over, and read back from AppKit's window and the stand-in web view.
TEST_F(WindowTest, EachSetterOfTheGroupsTableIsCarriedOutOnTheWindow) {
    for (const auto& c : testing::window_command_cases()) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        const auto readback = readbacks().find(c.command);
        ASSERT_TRUE(readback != readbacks().end() || kNotReadHere.contains(c.command))
            << "a setter of the groups' table with no readback here";
        open();
        window_->apply(c.operation);
        if (readback != readbacks().end()) {
            EXPECT_TRUE(pump_until(
                [&] { return readback->second(ns_window_, web_view(), c.operation); }, 5));
        }
        EXPECT_TRUE(window_->state().visible || std::string(c.command) == "hide");
        window_.reset();
        pump_for(0.05);
    }
    // The data store is asked to remove everything it keeps.
    open();
    const int before = doubles::data_store_clears();
    window_->apply(op::ClearBrowsingData{});
    EXPECT_EQ(doubles::data_store_clears(), before + 1);
}

} // namespace
} // namespace orvix
