#include "orvix/platform/cocoa/window.hpp"

#include "orvix/platform/cocoa/application.hpp"
#if ORVIX_DEV
#include "orvix/platform/cocoa/development.hpp"
#endif
#include "orvix/platform/cocoa/main_thread.hpp"
#include "orvix/platform/cocoa/owned.hpp"
#include "orvix/platform/cocoa/screens.hpp"
#include "orvix/platform/cocoa/text.hpp"
#include "orvix/platform/cocoa/window_operations.hpp"
#include "orvix/window_state/zoom_state.hpp"

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

namespace orvix::platform::cocoa {
class CocoaWindow;
} // namespace orvix::platform::cocoa

using orvix::platform::cocoa::CocoaWindow;

// Takes the toolkit's callbacks for one window to its CocoaWindow: it is the window's
// delegate, the web view's navigation delegate, the bridge's message handler and the page
// scheme's handler. WebKit keeps the last two for as long as it likes, so the window is held
// by a plain pointer that the window clears when it goes: a late callback finds nothing.
@interface OrvixWindowCallbacks : NSObject <NSWindowDelegate, WKNavigationDelegate,
                                            WKScriptMessageHandlerWithReply, WKURLSchemeHandler> {
    CocoaWindow* _window;
}
- (instancetype)initWithWindow:(CocoaWindow*)window;
- (void)detach;
@end

// A window that takes the keyboard and answers the standard window actions with or without a
// title bar. AppKit makes a window without one neither key nor main, its perform… actions
// only beep and their menu items stay greyed out when the window has no buttons to press,
// it never reports such a window zoomed, and takes it to full screen only with a title bar.
@interface OrvixNSWindow : NSWindow {
    CocoaWindow* _owner;
}
- (void)setOwner:(CocoaWindow*)owner;
@end

// The web view, seeing the mouse and the keys before the page does: the last main-button press
// is kept for a native move, the side buttons become page events, and the main-button
// releases and key presses handed on are counted for the shell's quit.
@interface OrvixWebView : WKWebView {
    CocoaWindow* _owner;
}
- (void)setOwner:(CocoaWindow*)owner;
@end

namespace orvix::platform::cocoa {
namespace {

using ReplyBlock = void (^)(id reply, NSString* error);

constexpr NSInteger kBackButton = 3;
// How long AppKit has to start a full-screen transition before the window looks again: its
// notification comes at once when it starts one.
constexpr std::chrono::seconds kFullscreenLook{1};
// How long a frame the system gave the window must stand before the zoom follows it. A window
// system may report a frame the window had a moment before, late, after the zoom's own.
constexpr std::chrono::milliseconds kFrameSettles{250};
// The longest a window waits for its first page before it shows all the same.
constexpr std::chrono::milliseconds kFirstPageWait{500};
constexpr NSInteger kForwardButton = 4;
// The buttons that NSEvent's pressedMouseButtons reports in the order of a page's
// MouseEvent.buttons: main, secondary, middle, back, forward.
constexpr NSUInteger kPageButtons = 0x1f;

// The page's reply handler for one message. WebKit expects it to be called exactly once: with
// the answer, or with an error when the shell drops the message unanswered.
class PendingReply {
  public:
    explicit PendingReply(ReplyBlock block) : block_(block) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() {
        if (block_) {
            block_.get()(nil, @"the shell dropped this message unanswered");
        }
    }

    void answer(const std::string& text) {
        if (!block_) {
            return;
        }
        const OwnedBlock<ReplyBlock> block = std::move(block_);
        NSString* reply = ns_string(text);
        block.get()(reply, reply != nil ? nil : @"the shell's answer is not UTF-8");
    }

  private:
    OwnedBlock<ReplyBlock> block_;
};

// A posted text as Foundation's string: its length and beginning are read without converting
// the rest.
class FoundationText final : public PostedText {
  public:
    explicit FoundationText(NSString* text) : text_(text) {}
    std::size_t length() const override { return [text_ length]; }
    std::string head(std::size_t units) const override {
        return utf8(text_, NSMakeRange(0, std::min<NSUInteger>(units, [text_ length])));
    }
    HandedText whole() const override {
        const auto text = std::make_shared<const std::string>(utf8(text_));
        return {text, *text};
    }

  private:
    NSString* text_;
};

bool is_dark(NSAppearance* appearance) {
    NSAppearanceName match = [appearance
        bestMatchFromAppearancesWithNames:@[ NSAppearanceNameAqua, NSAppearanceNameDarkAqua ]];
    return [match isEqualToString:NSAppearanceNameDarkAqua];
}

// The page's background in each appearance (its light and dark schemes: #ffffff, #121212).
NSColor* page_background(bool dark) {
    const CGFloat level = dark ? CGFloat{0x12} / 255 : 1;
    return [NSColor colorWithSRGBRed:level green:level blue:level alpha:1];
}

NSWindowStyleMask style_mask(const WindowConfig& config) {
    NSWindowStyleMask style =
        config.decorations ? NSWindowStyleMaskTitled : NSWindowStyleMaskBorderless;
    if (config.resizable) {
        style |= NSWindowStyleMaskResizable;
    }
    if (config.minimizable) {
        style |= NSWindowStyleMaskMiniaturizable;
    }
    if (config.closable) {
        style |= NSWindowStyleMaskClosable;
    }
    return style;
}

Frame to_frame(NSRect rect) {
    return {NSMinX(rect), NSMinY(rect), NSWidth(rect), NSHeight(rect)};
}

NSRect to_rect(const Frame& frame) {
    return NSMakeRect(frame.x, frame.y, frame.width, frame.height);
}

NSDictionary<NSString*, NSString*>* header_fields(const Response& response) {
    NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
    for (const auto& [name, value] : response.headers) {
        NSString* key = ns_string(name);
        NSString* text = ns_string(value);
        if (key == nil || text == nil) {
            continue;
        }
        // A header named twice is sent once, its values joined as HTTP allows.
        NSString* earlier = [fields objectForKey:key];
        [fields
            setObject:earlier != nil ? [NSString stringWithFormat:@"%@, %@", earlier, text] : text
               forKey:key];
    }
    return fields;
}

} // namespace

class CocoaWindow final : public Window {
  public:
    CocoaWindow(const WindowConfig& config, NSURL* url, WebViewSetup setup, WindowEvents events);
    ~CocoaWindow() override;
    CocoaWindow(const CocoaWindow&) = delete;
    CocoaWindow& operator=(const CocoaWindow&) = delete;

    const std::string& label() const override { return label_; }
    WindowState state() const override;
    std::optional<Monitor> current_monitor() const override;
    void minimize() override;
    void set_maximized(bool maximized) override;
    void set_fullscreen(bool fullscreen) override;
    void apply(const WindowOperation& operation) override;
    void close() override;
    void start_dragging() override;
    void print() override;
    void reload() override;
    void end_web_process() override;
    void run_script(const std::string& script) override;
    void evaluate(std::string body, std::function<void(Result<std::string>)> done) override;
    void evaluate_in_shell_world(std::string body,
                                 std::function<void(Result<std::string>)> done) override;
    std::uint64_t handed_input() const override { return handed_input_; }

    // From the toolkit's callbacks, on the main thread.
    void on_message(WKScriptMessage* message, ReplyBlock reply);
    void on_page_request(id<WKURLSchemeTask> task);
    void on_load_started();
    // The page has loaded (or failed to): the window shows, if it waits to.
    void on_load_ended() { show(); }
    void on_load_committed();
    bool main_frame_may_show(NSURL* _Nullable url) const;
    void on_web_process_ended();
    bool on_should_close();
    void on_will_close();
    // The window moved or changed size; the user ended resizing it.
    void on_moved();
    void on_resized();
    void on_user_resized();
    // The system's appearance changed (Light, Dark, or Auto at dusk): what the shell paints
    // follows it.
    void on_appearance_changed() { paint_background(); }
    void on_fullscreen_transition(bool started);
    // Full screen is being left: the title bar's buttons go before it slides away.
    void on_fullscreen_exit_started() { show_title_bar_buttons(false); }
    // Full screen as the window has it, whatever AppKit reported: after a failed transition,
    // or a request that started none.
    void settle_fullscreen();
    // The style mask for full screen, given before AppKit is asked to take the window there.
    void prepare_fullscreen();
    bool zoomed() const { return zoom_.zoomed(); }
    void on_press(NSEvent* event);
    // A main-button release or a key press on its way to the page.
    void on_handed_input() { ++handed_input_; }
    // False for buttons other than the side buttons: the web view handles those itself.
    bool on_side_button(NSEvent* event, bool press);

  private:
    // Forgets the toolkit objects' callbacks: nothing reaches this object afterwards.
    void release();
    // The window, and the view under the page until it paints, in the page's background of
    // the window's appearance.
    void paint_background();
    // The borrowed title bar's buttons: shown in full screen, where the title bar slides in at
    // the top, so that a user can leave it with the mouse; hidden everywhere else.
    void show_title_bar_buttons(bool shown);
    // A frame change that is neither the zoom's nor the user's may end the zoom.
    void follow_system_frame();
    // Orders the window front as its configuration asks, once.
    void show();
    // A new web view in the old one's place, of the same configuration: the old one's web
    // process goes with it. The page is loaded again by the next reload.
    void replace_web_view();
    // Runs an async function body in the page, in `world`.
    void call(const std::string& body, WKContentWorld* world,
              std::function<void(Result<std::string>)> done);
    // Zooms or restores the window, unreported.
    void zoom(bool zoomed);
    // Tells the shell of a change of the zoomed state since it last heard, or of the state
    // as it is.
    void report_zoom(bool even_unchanged = false);

    std::string label_;
    WebViewSetup setup_;
    WindowEvents events_;

    Owned<OrvixWindowCallbacks*> callbacks_;
    Owned<WKUserContentController*> content_;
    Owned<OrvixWebView*> view_;
    Owned<OrvixNSWindow*> window_;
    Owned<NSEvent*> last_press_;   // the latest main-button press on the web view
    Owned<NSURL*> reload_address_; // the page a replaced web view showed, for the next reload
#if ORVIX_DEV
    std::unique_ptr<Development> development_; // after the view it acts on
#endif
    Owned<WKContentWorld*> shell_world_;
    std::uint64_t handed_input_ = 0; // see handed_input()
    // Until the window closes; the shell's go-on for a close request shares it.
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
    bool closing_ = false;
    // AppKit keeps no zoomed state for a window without a title bar: this one is the
    // window's, with or without one.
    ZoomState zoom_;
    bool reported_zoomed_ = false;
    // From the start of a full-screen transition to the end of the way back.
    bool in_fullscreen_ = false;
    int fullscreen_entries_ = 0; // transitions into full screen begun
    int frame_changes_ = 0;      // frames reported outside a drag or full screen
    // The state last asked for in full screen, which holds the window's frame until it ends.
    std::optional<bool> zoom_after_fullscreen_;
    // A move asked for from the page's last press: the window follows the user's pointer.
    bool dragging_ = false;
    // Until the window first shows: whether it then takes the keyboard, and full screen.
    std::optional<bool> show_with_focus_;
    bool fullscreen_when_shown_ = false;
    // The style mask to give back after full screen, when the window had no title bar.
    std::optional<NSWindowStyleMask> windowed_style_;
};

CocoaWindow::CocoaWindow(const WindowConfig& config, NSURL* url, WebViewSetup setup,
                         WindowEvents events)
    : label_(config.label), setup_(std::move(setup)), events_(std::move(events)) {
    ORVIX_ASSERT_MAIN_THREAD();
    callbacks_ =
        Owned<OrvixWindowCallbacks*>::adopt([[OrvixWindowCallbacks alloc] initWithWindow:this]);
    OrvixWindowCallbacks* callbacks = callbacks_.get();

    const Owned<WKWebViewConfiguration*> configuration =
        Owned<WKWebViewConfiguration*>::adopt([[WKWebViewConfiguration alloc] init]);
    // The default store keeps the page's local storage between runs.
    [configuration.get() setWebsiteDataStore:setup_.ephemeral
                                                 ? [WKWebsiteDataStore nonPersistentDataStore]
                                                 : [WKWebsiteDataStore defaultDataStore]];
    content_ = Owned<WKUserContentController*>::adopt([[WKUserContentController alloc] init]);
    for (const auto& source : setup_.scripts) {
        NSString* text = ns_string(source);
        if (text == nil) {
            continue; // not UTF-8: no script can be made of it
        }
        const Owned<WKUserScript*> script = Owned<WKUserScript*>::adopt([[WKUserScript alloc]
              initWithSource:text
               injectionTime:WKUserScriptInjectionTimeAtDocumentStart
            forMainFrameOnly:YES]);
        [content_.get() addUserScript:script.get()];
    }
    shell_world_ = Owned<WKContentWorld*>::retain(
        [WKContentWorld worldWithName:ns_string_or_empty(setup_.shell_world)]);
    for (const auto& source : setup_.shell_scripts) {
        NSString* text = ns_string(source);
        if (text == nil) {
            continue;
        }
        const Owned<WKUserScript*> script = Owned<WKUserScript*>::adopt([[WKUserScript alloc]
              initWithSource:text
               injectionTime:WKUserScriptInjectionTimeAtDocumentStart
            forMainFrameOnly:YES
              inContentWorld:shell_world_.get()]);
        [content_.get() addUserScript:script.get()];
    }
    // A name or a scheme that is not UTF-8 names nothing the page could reach.
    if (NSString* handler = ns_string(setup_.message_handler); handler != nil) {
        [content_.get() addScriptMessageHandlerWithReply:callbacks
                                            contentWorld:[WKContentWorld pageWorld]
                                                    name:handler];
    }
    [configuration.get() setUserContentController:content_.get()];
    NSString* scheme = ns_string(setup_.page_scheme);
    if (!setup_.page_scheme.empty() && scheme != nil) {
        [configuration.get() setURLSchemeHandler:callbacks forURLScheme:scheme];
    }

    const NSRect frame = NSMakeRect(0, 0, config.width, config.height);
    view_ = Owned<OrvixWebView*>::adopt([[OrvixWebView alloc] initWithFrame:frame
                                                              configuration:configuration.get()]);
    OrvixWebView* view = view_.get();
    [view setOwner:this];
    [view setNavigationDelegate:callbacks];

    window_ = Owned<OrvixNSWindow*>::adopt([[OrvixNSWindow alloc]
        initWithContentRect:frame
                  styleMask:style_mask(config)
                    backing:NSBackingStoreBuffered
                      defer:NO]);
    OrvixNSWindow* window = window_.get();
    [window setOwner:this];
    [window setReleasedWhenClosed:NO]; // this object holds the window's reference
    [window setTitle:ns_string_or_empty(config.title)];
    [window setHasShadow:config.shadow];
    // Full screen is asked for by the page and the View menu, with or without a title bar.
    [window setCollectionBehavior:[window collectionBehavior] |
                                  NSWindowCollectionBehaviorFullScreenPrimary];
    [window setContentView:view];
    // The window, and the view until the page paints, start in the page's background of the
    // active appearance: no frame shows AppKit's grey, or a white view before a dark page.
    paint_background();
    // Keys and the Edit menu reach the page before any click: the window itself is the first
    // responder until something else is made one.
    [window setInitialFirstResponder:view];
    [window makeFirstResponder:view];
    [window setDelegate:callbacks];
    if (config.center) {
        [window center];
    } else if (NSScreen* screen = [NSScreen mainScreen]) {
        // AppKit places nothing by itself: the window goes where a placing window system
        // puts the first one, at the top-left corner of the screen's free area.
        const NSRect area = [screen visibleFrame];
        [window setFrameTopLeftPoint:NSMakePoint(NSMinX(area), NSMaxY(area))];
    }
    if (config.maximized) {
        set_maximized(true);
    }
#if ORVIX_DEV
    development_ = std::make_unique<Development>(view, setup_.watched_folder);
#endif
    [view loadRequest:[NSURLRequest requestWithURL:url]];
    if (!config.visible) {
        if (config.fullscreen) {
            [window toggleFullScreen:nil];
        }
        return;
    }
    // Shown once the page has loaded, so that its first frame is the page's, or after a short
    // wait at most.
    show_with_focus_ = config.focus;
    fullscreen_when_shown_ = config.fullscreen;
    const std::shared_ptr<bool> open = open_;
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(kFirstPageWait);
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, wait.count()), dispatch_get_main_queue(), ^{
      if (*open) {
          show();
      }
    });
}

void CocoaWindow::show() {
    if (!show_with_focus_) {
        return;
    }
    NSWindow* window = window_.get();
    if (*std::exchange(show_with_focus_, std::nullopt)) {
        [window makeKeyAndOrderFront:nil];
        activate_application();
    } else {
        [window orderFront:nil];
    }
    if (std::exchange(fullscreen_when_shown_, false)) {
        [window toggleFullScreen:nil];
    }
}

CocoaWindow::~CocoaWindow() {
    ORVIX_ASSERT_MAIN_THREAD();
    @autoreleasepool {
        const bool open = *open_;
        release();
        if (open) {
            [window_.get() close]; // its delegate is gone: no event
        }
    }
}

void CocoaWindow::release() {
    if (!*open_) {
        return;
    }
    *open_ = false;
#if ORVIX_DEV
    development_.reset();
#endif
    [callbacks_.get() detach];
    [view_.get() setOwner:nullptr];
    [window_.get() setOwner:nullptr];
    [view_.get() setNavigationDelegate:nil];
    [window_.get() setDelegate:nil];
    if (NSString* handler = ns_string(setup_.message_handler); handler != nil) {
        [content_.get() removeScriptMessageHandlerForName:handler
                                             contentWorld:[WKContentWorld pageWorld]];
    }
}

void CocoaWindow::on_message(WKScriptMessage* message, ReplyBlock reply) {
    WKFrameInfo* frame = [message frameInfo];
    // The page itself speaks to the shell; a frame inside it, of whatever origin, does not.
    if (![frame isMainFrame]) {
        reply(nil, @"the shell takes messages from the main frame only");
        return;
    }
    id body = [message body];
    if (![body isKindOfClass:[NSString class]]) {
        reply(nil, @"the shell takes only text messages on this handler");
        return;
    }
    if (!events_.message) {
        reply(nil, @"the shell takes no messages from this window");
        return;
    }
    auto pending = std::make_shared<PendingReply>(reply);
    const FoundationText text(body);
    // The address of the page that sent it: the view's own may be the next page's already.
    events_.message(*this, utf8([[[frame request] URL] absoluteString]), text,
                    [pending](const std::string& answer) { pending->answer(answer); });
}

void CocoaWindow::on_page_request(id<WKURLSchemeTask> task) {
    const auto unavailable = [task] {
        [task didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                                   code:NSURLErrorResourceUnavailable
                                               userInfo:nil]];
    };
    // Foundation may answer nil for a request's address and for a response it cannot make.
    NSURL* url = [[task request] URL];
    if (!setup_.serve || url == nil) {
        unavailable();
        return;
    }
    const Response response = setup_.serve(utf8([url absoluteString]));
    const Owned<NSHTTPURLResponse*> head = Owned<NSHTTPURLResponse*>::adopt(
        [[NSHTTPURLResponse alloc] initWithURL:url
                                    statusCode:response.status
                                   HTTPVersion:@"HTTP/1.1"
                                  headerFields:header_fields(response)]);
    if (head.get() == nil) {
        unavailable();
        return;
    }
    [task didReceiveResponse:head.get()];
    [task didReceiveData:[NSData dataWithBytes:response.body.data() length:response.body.size()]];
    [task didFinish];
}

bool CocoaWindow::main_frame_may_show(NSURL* _Nullable url) const {
    return !setup_.main_frame_may_show || setup_.main_frame_may_show(utf8([url absoluteString]));
}

void CocoaWindow::on_load_started() {
    if (events_.load_started) {
        events_.load_started(*this);
    }
}

void CocoaWindow::on_load_committed() {
    handed_input_ = 0; // input from here on goes to the new page
}

void CocoaWindow::on_web_process_ended() {
    last_press_ = {};
    handed_input_ = 0; // what the ended process was handed is lost with it
    if (events_.web_process_ended) {
        events_.web_process_ended(*this);
    }
}

bool CocoaWindow::on_should_close() {
    if (!events_.close_requested) {
        return true; // closes at once
    }
    if (!closing_) {
        closing_ = true;
        // The page is told first; the window goes once the shell says so, if it is still open.
        events_.close_requested(*this,
                                [window = Owned<NSWindow*>::retain(window_.get()), open = open_] {
                                    if (*open) {
                                        [window.get() close];
                                    }
                                });
    }
    return false;
}

void CocoaWindow::on_will_close() {
    // AppKit is still inside -close: the window and its view must outlive the current event,
    // whatever the owner does with this object.
    [[window_.get() retain] autorelease];
    [[view_.get() retain] autorelease];
    release();
    if (events_.destroyed) {
        // Last: the owner may delete the window, and this with it.
        const auto destroyed = std::move(events_.destroyed);
        destroyed(*this);
    }
}

// A zoomed window the user moves or resizes is zoomed no more, as AppKit has it for a window
// with a title bar. Told by the user's own actions, not by the frames the window passes
// through: those include the zoom's own.
void CocoaWindow::on_moved() {
    if (in_fullscreen_) {
        return;
    }
    if (dragging_) {
        zoom_.reshaped_by_user();
        report_zoom();
        return;
    }
    follow_system_frame();
}

void CocoaWindow::on_resized() {
    if (!in_fullscreen_) {
        follow_system_frame();
    }
}

// macOS moves and resizes windows of its own accord too (tiling and Fill, the Window menu's
// Move & Resize, a display that goes): a zoomed window put elsewhere is zoomed no more, so
// that its state, and the page's Restore label, stay true.
void CocoaWindow::follow_system_frame() {
    if (!zoom_.zoomed()) {
        return;
    }
    const int change = ++frame_changes_;
    const std::shared_ptr<bool> open = open_;
    const auto later = std::chrono::duration_cast<std::chrono::nanoseconds>(kFrameSettles);
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, later.count()), dispatch_get_main_queue(), ^{
      if (*open && frame_changes_ == change && !in_fullscreen_ &&
          zoom_.reframed(to_frame([window_.get() frame]))) {
          report_zoom();
      }
    });
}

void CocoaWindow::paint_background() {
    NSColor* background = page_background(is_dark([window_.get() effectiveAppearance]));
    [window_.get() setBackgroundColor:background];
    OrvixWebView* view = view_.get();
    if (@available(macOS 12.0, *)) {
        [view setUnderPageBackgroundColor:background];
    }
    // Until the page paints, WebKit fills the view with white of its own, in Dark Mode too:
    // the view draws nothing instead, and the window's background shows. WebKit answers the
    // key through a member it does not make public; one without it keeps its white.
    if ([view respondsToSelector:NSSelectorFromString(@"_setDrawsBackground:")]) {
        [view setValue:[NSNumber numberWithBool:NO] forKey:@"drawsBackground"];
    }
}

void CocoaWindow::show_title_bar_buttons(bool shown) {
    for (const NSWindowButton button :
         {NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton}) {
        [[window_.get() standardWindowButton:button] setHidden:shown ? NO : YES];
    }
}

void CocoaWindow::on_user_resized() {
    if (!in_fullscreen_) {
        zoom_.reshaped_by_user();
        report_zoom();
    }
}

void CocoaWindow::report_zoom(bool even_unchanged) {
    if (zoom_.zoomed() == reported_zoomed_ && !even_unchanged) {
        return;
    }
    reported_zoomed_ = zoom_.zoomed();
    if (events_.maximized_changed) {
        events_.maximized_changed(*this, reported_zoomed_);
    }
}

void CocoaWindow::prepare_fullscreen() {
    NSWindow* window = window_.get();
    const NSWindowStyleMask style = [window styleMask];
    if ((style & (NSWindowStyleMaskTitled | NSWindowStyleMaskFullScreen)) != 0) {
        return;
    }
    // A title bar for the while, over the page and without a title; full screen hides it.
    windowed_style_ = style;
    [window setTitleVisibility:NSWindowTitleHidden];
    [window setTitlebarAppearsTransparent:YES];
    [window setStyleMask:style | NSWindowStyleMaskTitled | NSWindowStyleMaskFullSizeContentView];
    // The buttons the style has just made stay hidden until full screen starts: the window has
    // none of its own.
    show_title_bar_buttons(false);
    // AppKit may start no transition (a window it cannot take there, one on its way already),
    // and then says nothing: without a look a little later, the borrowed title bar would stay.
    const int entries = fullscreen_entries_;
    const std::shared_ptr<bool> open = open_;
    const auto later = std::chrono::duration_cast<std::chrono::nanoseconds>(kFullscreenLook);
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, later.count()), dispatch_get_main_queue(), ^{
      if (*open && fullscreen_entries_ == entries) {
          settle_fullscreen();
      }
    });
}

void CocoaWindow::settle_fullscreen() {
    if (([window_.get() styleMask] & NSWindowStyleMaskFullScreen) != 0) {
        in_fullscreen_ = true;
        return;
    }
    on_fullscreen_transition(false);
}

void CocoaWindow::on_fullscreen_transition(bool started) {
    in_fullscreen_ = started;
    if (started) {
        ++fullscreen_entries_;
        if (windowed_style_) {
            show_title_bar_buttons(true);
        }
    }
    if (!started && windowed_style_) {
        [window_.get() setStyleMask:*windowed_style_];
        windowed_style_.reset();
    }
    if (!started && zoom_after_fullscreen_) {
        zoom(*zoom_after_fullscreen_);
        zoom_after_fullscreen_.reset();
        // The shell waits for an answer to what it asked, changed or not.
        report_zoom(true);
    }
}

void CocoaWindow::on_press(NSEvent* event) {
    last_press_ = Owned<NSEvent*>::retain(event);
    dragging_ = false;
}

bool CocoaWindow::on_side_button(NSEvent* event, bool press) {
    const NSInteger number = [event buttonNumber];
    if (number != kBackButton && number != kForwardButton) {
        return false;
    }
    // Taken either way: the page gets the events, and steps through its history itself
    // unless it prevents that.
    if (!events_.side_button) {
        return true;
    }
    const NSUInteger bit = NSUInteger{1} << number;
    const NSUInteger held = [NSEvent pressedMouseButtons] & kPageButtons;
    OrvixWebView* view = view_.get();
    const NSPoint in_view = [view convertPoint:[event locationInWindow] fromView:nil];
    const NSPoint on_screen = [window_.get() convertPointToScreen:[event locationInWindow]];
    const Point screen = top_left(NSMakeRect(on_screen.x, on_screen.y, 0, 0));
    const NSEventModifierFlags flags = [event modifierFlags];

    SideButton side;
    side.press = press;
    side.button = static_cast<int>(number);
    side.buttons = static_cast<int>(press ? held | bit : held & ~bit);
    side.detail = [event clickCount] > 0 ? static_cast<int>([event clickCount]) : 1;
    side.x = in_view.x;
    side.y = [view isFlipped] ? in_view.y : NSHeight([view bounds]) - in_view.y;
    side.screen_x = screen.x;
    side.screen_y = screen.y;
    side.ctrl = (flags & NSEventModifierFlagControl) != 0;
    side.meta = (flags & NSEventModifierFlagCommand) != 0;
    side.shift = (flags & NSEventModifierFlagShift) != 0;
    side.alt = (flags & NSEventModifierFlagOption) != 0;
    events_.side_button(*this, side);
    return true;
}

WindowState CocoaWindow::state() const {
    ORVIX_ASSERT_MAIN_THREAD();
    NSWindow* window = window_.get();
    const double scale = [window backingScaleFactor];
    const NSRect frame = [window frame];
    const NSRect content = [window contentRectForFrameRect:frame];
    const NSWindowStyleMask style = [window styleMask];
    WindowState s;
    s.title = utf8([window title]);
    s.scale = scale;
    s.inner_position = scaled(top_left(content), scale);
    s.outer_position = scaled(top_left(frame), scale);
    s.inner_size = scaled(content.size, scale);
    s.outer_size = scaled(frame.size, scale);
    s.fullscreen = (style & NSWindowStyleMaskFullScreen) != 0;
    s.minimized = [window isMiniaturized];
    s.maximized = zoom_.zoomed();
    s.focused = [window isKeyWindow];
    // Full screen lends a window without a title bar one for the while.
    s.decorated = (windowed_style_.value_or(style) & NSWindowStyleMaskTitled) != 0;
    s.resizable = (style & NSWindowStyleMaskResizable) != 0;
    s.visible = [window isVisible];
    s.enabled = true; // an AppKit window cannot be disabled as a whole
    s.always_on_top = [window level] > NSNormalWindowLevel;
    s.dark = is_dark([window effectiveAppearance]);
    return s;
}

std::optional<Monitor> CocoaWindow::current_monitor() const {
    ORVIX_ASSERT_MAIN_THREAD();
    NSScreen* screen = [window_.get() screen];
    if (screen == nil) {
        return std::nullopt;
    }
    return to_monitor(screen);
}

void CocoaWindow::minimize() {
    ORVIX_ASSERT_MAIN_THREAD();
    [window_.get() miniaturize:nil];
}

void CocoaWindow::set_maximized(bool maximized) {
    ORVIX_ASSERT_MAIN_THREAD();
    if (in_fullscreen_) {
        // Kept, as a window manager keeps it, for when full screen ends.
        zoom_after_fullscreen_ = maximized;
        return;
    }
    zoom(maximized);
    report_zoom();
}

void CocoaWindow::zoom(bool zoomed) {
    NSWindow* window = window_.get();
    NSScreen* screen = [window screen] != nil ? [window screen] : [NSScreen mainScreen];
    if (screen == nil) {
        return;
    }
    if (const auto target =
            zoom_.request(zoomed, to_frame([window frame]), to_frame([screen visibleFrame]))) {
        // This move is the request's, not the pointer's: a drag before it is over.
        dragging_ = false;
        [window setFrame:to_rect(*target) display:YES];
        zoom_.arrived(to_frame([window frame]));
    }
}

void CocoaWindow::set_fullscreen(bool fullscreen) {
    ORVIX_ASSERT_MAIN_THREAD();
    const bool now = ([window_.get() styleMask] & NSWindowStyleMaskFullScreen) != 0;
    if (now != fullscreen) {
        [window_.get() toggleFullScreen:nil]; // the window prepares its style itself
    }
}

void CocoaWindow::apply(const WindowOperation& operation) {
    ORVIX_ASSERT_MAIN_THREAD();
    apply_operation(window_.get(), view_.get(), operation);
}

void CocoaWindow::close() {
    ORVIX_ASSERT_MAIN_THREAD();
    // The same path as a close button: the delegate is asked, and the window goes once the
    // page has been told.
    [window_.get() performClose:nil];
}

void CocoaWindow::start_dragging() {
    ORVIX_ASSERT_MAIN_THREAD();
    if (!last_press_ || ([NSEvent pressedMouseButtons] & 1) == 0) {
        return; // released already: there is nothing to move
    }
    // AppKit follows the pointer from that press until the button is released.
    dragging_ = true;
    [window_.get() performWindowDragWithEvent:last_press_.get()];
}

void CocoaWindow::print() {
    ORVIX_ASSERT_MAIN_THREAD();
    NSPrintOperation* operation =
        [view_.get() printOperationWithPrintInfo:[NSPrintInfo sharedPrintInfo]];
    [operation runOperationModalForWindow:window_.get()
                                 delegate:nil
                           didRunSelector:nullptr
                              contextInfo:nullptr];
}

void CocoaWindow::reload() {
    ORVIX_ASSERT_MAIN_THREAD();
    if (reload_address_) {
        // A new web view has no page of its own to reload yet.
        [view_.get() loadRequest:[NSURLRequest requestWithURL:reload_address_.get()]];
        reload_address_ = {};
        return;
    }
    [view_.get() reload];
}

// WebKit here has no public call for it: its own way of ending the page's process is used
// where it has one, and the navigation delegate then hears of the end as of a crash. A WebKit
// without it gets a new web view instead, and the shell hears of the end the same way.
void CocoaWindow::end_web_process() {
    ORVIX_ASSERT_MAIN_THREAD();
    const SEL end = NSSelectorFromString(@"_killWebContentProcess");
    if ([view_.get() respondsToSelector:end]) {
        [view_.get() performSelector:end];
        return;
    }
    replace_web_view();
    on_web_process_ended();
}

void CocoaWindow::replace_web_view() {
#if ORVIX_DEV
    development_.reset(); // it acts on the old view, which goes
#endif
    OrvixWebView* old = view_.get();
    reload_address_ = Owned<NSURL*>::retain([old URL]);
    [old setOwner:nullptr];
    [old setNavigationDelegate:nil];
    view_ = Owned<OrvixWebView*>::adopt([[OrvixWebView alloc] initWithFrame:[old frame]
                                                              configuration:[old configuration]]);
    OrvixWebView* view = view_.get();
    [view setOwner:this];
    [view setNavigationDelegate:callbacks_.get()];
    [window_.get() setContentView:view];
    paint_background(); // the new view paints nothing of its own either before the page
    [window_.get() setInitialFirstResponder:view];
    [window_.get() makeFirstResponder:view];
#if ORVIX_DEV
    development_ = std::make_unique<Development>(view, setup_.watched_folder);
#endif
}

void CocoaWindow::run_script(const std::string& script) {
    ORVIX_ASSERT_MAIN_THREAD();
    if (NSString* text = ns_string(script); text != nil) {
        [view_.get() evaluateJavaScript:text completionHandler:nil];
        if (events_.sent_to_page) {
            events_.sent_to_page(*this);
        }
    }
}

void CocoaWindow::evaluate(std::string body, std::function<void(Result<std::string>)> done) {
    ORVIX_ASSERT_MAIN_THREAD();
    call(body, [WKContentWorld pageWorld], std::move(done));
}

void CocoaWindow::evaluate_in_shell_world(std::string body,
                                          std::function<void(Result<std::string>)> done) {
    ORVIX_ASSERT_MAIN_THREAD();
    call(body, shell_world_.get(), std::move(done));
}

void CocoaWindow::call(const std::string& body, WKContentWorld* world,
                       std::function<void(Result<std::string>)> done) {
    // The page writes the value as JSON itself: the text comes back as it is, with no trip
    // through Foundation's types. Undefined has no JSON text: it comes back as null.
    NSString* function =
        ns_string("return JSON.stringify(await (async () => {\n" + body + "\n})());");
    if (function == nil) {
        done(fail("the script is not UTF-8"));
        return;
    }
    auto callback = std::make_shared<std::function<void(Result<std::string>)>>(std::move(done));
    if (events_.sent_to_page) {
        events_.sent_to_page(*this);
    }
    [view_.get() callAsyncJavaScript:function
                           arguments:nil
                             inFrame:nil
                      inContentWorld:world
                   completionHandler:^(id result, NSError* error) {
                     if (error != nil) {
                         (*callback)(fail(utf8([error localizedDescription])));
                         return;
                     }
                     (*callback)([result isKindOfClass:[NSString class]] ? utf8(result)
                                                                         : std::string("null"));
                   }];
}

Result<std::unique_ptr<Window>> make_window(const WindowConfig& config, WebViewSetup setup,
                                            WindowEvents events) {
    ORVIX_ASSERT_MAIN_THREAD();
    @autoreleasepool {
        NSString* address = ns_string(setup.url);
        NSURL* url = address != nil ? [NSURL URLWithString:address] : nil;
        if (url == nil) {
            return fail("the page address is not a URL: " + setup.url);
        }
        return std::unique_ptr<Window>(
            std::make_unique<CocoaWindow>(config, url, std::move(setup), std::move(events)));
    }
}

} // namespace orvix::platform::cocoa

@implementation OrvixWindowCallbacks

- (instancetype)initWithWindow:(CocoaWindow*)window {
    if ((self = [super init])) {
        _window = window;
    }
    return self;
}

- (void)detach {
    _window = nullptr;
}

- (BOOL)windowShouldClose:(NSWindow*)sender {
    (void)sender;
    return _window == nullptr || _window->on_should_close();
}

- (void)windowWillClose:(NSNotification*)notification {
    (void)notification;
    if (_window != nullptr) {
        _window->on_will_close();
    }
}

- (void)windowDidMove:(NSNotification*)notification {
    (void)notification;
    if (_window != nullptr) {
        _window->on_moved();
    }
}

- (void)windowDidResize:(NSNotification*)notification {
    (void)notification;
    if (_window != nullptr) {
        _window->on_resized();
    }
}

- (void)windowDidEndLiveResize:(NSNotification*)notification {
    (void)notification;
    if (_window != nullptr) {
        _window->on_user_resized();
    }
}

- (void)windowWillEnterFullScreen:(NSNotification*)notification {
    (void)notification;
    if (_window != nullptr) {
        _window->on_fullscreen_transition(true);
    }
}

- (void)windowDidFailToEnterFullScreen:(NSWindow*)window {
    (void)window;
    if (_window != nullptr) {
        _window->settle_fullscreen();
    }
}

- (void)windowDidFailToExitFullScreen:(NSWindow*)window {
    (void)window;
    if (_window != nullptr) {
        _window->settle_fullscreen();
    }
}

- (void)windowWillExitFullScreen:(NSNotification*)notification {
    (void)notification;
    if (_window != nullptr) {
        _window->on_fullscreen_exit_started();
    }
}

- (void)windowDidExitFullScreen:(NSNotification*)notification {
    (void)notification;
    if (_window != nullptr) {
        _window->on_fullscreen_transition(false);
    }
}

- (void)webView:(WKWebView*)webView didStartProvisionalNavigation:(WKNavigation*)navigation {
    (void)webView;
    (void)navigation;
    if (_window != nullptr) {
        _window->on_load_started();
    }
}

- (void)webView:(WKWebView*)webView didFinishNavigation:(WKNavigation*)navigation {
    (void)webView;
    (void)navigation;
    if (_window != nullptr) {
        _window->on_load_ended();
    }
}

- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(WKNavigation*)navigation
                       withError:(NSError*)error {
    (void)webView;
    (void)navigation;
    (void)error;
    if (_window != nullptr) {
        _window->on_load_ended();
    }
}

- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
    (void)webView;
    (void)navigation;
    if (_window != nullptr) {
        _window->on_load_committed();
    }
}

// Asked again for each redirect: the main frame never leaves the window's own origin.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
    (void)webView;
    WKFrameInfo* target = [navigationAction targetFrame];
    const bool refused = _window != nullptr && target != nil && [target isMainFrame] &&
                         !_window->main_frame_may_show([[navigationAction request] URL]);
    decisionHandler(refused ? WKNavigationActionPolicyCancel : WKNavigationActionPolicyAllow);
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
    (void)webView;
    if (_window != nullptr) {
        _window->on_web_process_ended();
    }
}

- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:(void (^)(id reply, NSString* errorMessage))replyHandler {
    (void)userContentController;
    if (_window == nullptr) {
        replyHandler(nil, @"the window is gone");
        return;
    }
    _window->on_message(message, replyHandler);
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
    (void)webView;
    if (_window == nullptr) {
        [urlSchemeTask didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                                            code:NSURLErrorCancelled
                                                        userInfo:nil]];
        return;
    }
    _window->on_page_request(urlSchemeTask);
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
    // Every task is answered whole when it starts: none is left to stop.
    (void)webView;
    (void)urlSchemeTask;
}

@end

@implementation OrvixNSWindow

- (void)setOwner:(CocoaWindow*)owner {
    _owner = owner;
}

- (BOOL)canBecomeKeyWindow {
    return YES;
}

- (BOOL)canBecomeMainWindow {
    return YES;
}

// A key the page leaves alone comes up the responder chain to the window, which beeps at it
// (a letter, Escape, an arrow): this window's page takes the keys it wants, and the rest end
// here quietly. Key equivalents have reached the menu before (performKeyEquivalent:); a
// Command key that none took goes on to AppKit, which beeps as for any unknown shortcut.
- (void)keyDown:(NSEvent*)event {
    if (([event modifierFlags] & NSEventModifierFlagCommand) != 0) {
        [super keyDown:event];
    }
}

- (void)performClose:(id)sender {
    (void)sender;
    id<NSWindowDelegate> delegate = [self delegate];
    if (delegate != nil && [delegate respondsToSelector:@selector(windowShouldClose:)] &&
        ![delegate windowShouldClose:self]) {
        return;
    }
    [self close];
}

- (void)performMiniaturize:(id)sender {
    [self miniaturize:sender];
}

- (void)performZoom:(id)sender {
    [self zoom:sender];
}

- (void)zoom:(id)sender {
    if (_owner == nullptr) {
        [super zoom:sender];
        return;
    }
    _owner->set_maximized(!_owner->zoomed());
}

- (BOOL)isZoomed {
    return _owner != nullptr ? _owner->zoomed() : [super isZoomed];
}

- (void)toggleFullScreen:(id)sender {
    if (_owner != nullptr) {
        _owner->prepare_fullscreen();
    }
    [super toggleFullScreen:sender];
}

// Enabled by what the window can do, not by the buttons it shows. The full-screen item keeps
// the label it was given.
- (BOOL)validateMenuItem:(NSMenuItem*)item {
    const SEL action = [item action];
    const NSWindowStyleMask style = [self styleMask];
    const bool fullscreen = (style & NSWindowStyleMaskFullScreen) != 0;
    if (action == @selector(performClose:)) {
        return (style & NSWindowStyleMaskClosable) != 0;
    }
    if (action == @selector(performMiniaturize:)) {
        return (style & NSWindowStyleMaskMiniaturizable) != 0 && !fullscreen;
    }
    if (action == @selector(performZoom:)) {
        return (style & NSWindowStyleMaskResizable) != 0 && !fullscreen;
    }
    if (action == @selector(toggleFullScreen:)) {
        return YES; // the window prepares itself for full screen when it has no title bar
    }
    return [super validateMenuItem:item];
}

@end

@implementation OrvixWebView

- (void)setOwner:(CocoaWindow*)owner {
    _owner = owner;
}

- (void)mouseDown:(NSEvent*)event {
    if (_owner != nullptr) {
        _owner->on_press(event);
    }
    [super mouseDown:event];
}

// Counted as they are handed on. A release that ends a move of the window never comes here:
// AppKit's move takes it. A key equivalent (⌘ and a key) goes its own way, through the menu,
// and is not counted; if it reaches the page, the page's count runs ahead by it.
- (void)mouseUp:(NSEvent*)event {
    if (_owner != nullptr) {
        _owner->on_handed_input();
    }
    [super mouseUp:event];
}

- (void)keyDown:(NSEvent*)event {
    if (_owner != nullptr) {
        _owner->on_handed_input();
    }
    [super keyDown:event];
}

- (void)otherMouseDown:(NSEvent*)event {
    if (_owner == nullptr || !_owner->on_side_button(event, true)) {
        [super otherMouseDown:event];
    }
}

- (void)otherMouseUp:(NSEvent*)event {
    if (_owner == nullptr || !_owner->on_side_button(event, false)) {
        [super otherMouseUp:event];
    }
}

// A link or file dropped from another program would be loaded in the main frame, in place of
// the app's page: only a drag that began in this app (AppKit names its source) lands.
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender {
    return [sender draggingSource] != nil ? [super draggingEntered:sender] : NSDragOperationNone;
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender {
    return [sender draggingSource] != nil ? [super draggingUpdated:sender] : NSDragOperationNone;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender {
    return [sender draggingSource] != nil && [super performDragOperation:sender];
}

// AppKit tells each view when the appearance it inherits changes (macOS 10.14 and later).
- (void)viewDidChangeEffectiveAppearance {
    if (_owner != nullptr) {
        _owner->on_appearance_changed();
    }
}

@end
