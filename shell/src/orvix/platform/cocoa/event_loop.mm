#include "orvix/platform/cocoa/application.hpp"
#include "orvix/platform/cocoa/main_thread.hpp"
#include "orvix/platform/cocoa/menu.hpp"
#include "orvix/platform/cocoa/owned.hpp"
#include "orvix/platform/cocoa/screens.hpp"
#include "orvix/platform/cocoa/window.hpp"
#include "orvix/window_state/system_quit.hpp"

#import <AppKit/AppKit.h>
#include <cstdlib>
#include <dispatch/dispatch.h>

namespace orvix::platform::cocoa {
class CocoaEventLoop;
} // namespace orvix::platform::cocoa

using orvix::platform::cocoa::CocoaEventLoop;

// The application's delegate: tells the loop once it runs, and hands it the system's own
// termination (Quit, logging out, shutting down), which waits until the app has cleaned up.
@interface OrvixApplicationDelegate : NSObject <NSApplicationDelegate> {
    CocoaEventLoop* _loop;
}
- (instancetype)initWithLoop:(CocoaEventLoop*)loop;
- (void)detach;
@end

namespace orvix::platform::cocoa {

class CocoaEventLoop final : public EventLoop {
  public:
    CocoaEventLoop()
        : delegate_(Owned<OrvixApplicationDelegate*>::adopt(
              [[OrvixApplicationDelegate alloc] initWithLoop:this])) {
        // The application keeps its delegate without a reference of its own.
        [NSApp setDelegate:delegate_.get()];
    }

    ~CocoaEventLoop() override {
        ORVIX_ASSERT_MAIN_THREAD();
        *alive_ = false;
        [delegate_.get() detach];
        if ([NSApp delegate] == delegate_.get()) {
            [NSApp setDelegate:nil];
        }
    }

    CocoaEventLoop(const CocoaEventLoop&) = delete;
    CocoaEventLoop& operator=(const CocoaEventLoop&) = delete;

    int run(std::function<void()> on_ready) override {
        ORVIX_ASSERT_MAIN_THREAD();
        on_ready_ = std::move(on_ready);
        [NSApp run];
        return exit_code_;
    }

    void quit(int code) override {
        ORVIX_ASSERT_MAIN_THREAD();
        exit_code_ = code;
        const SystemQuit::Ending ending = system_quit_.quit(code, launched_);
        if (ending == SystemQuit::Ending::stop_loop) {
            stop_loop();
        } else if (ending == SystemQuit::Ending::terminate) {
            // From a task of its own: the caller may be inside a window's close, and AppKit
            // asks the delegate from within terminate:.
            dispatch_async(dispatch_get_main_queue(), ^{
              [NSApp terminate:nil];
            });
        } else {
            end_system_quit(code, ending == SystemQuit::Ending::clean_up_and_agree);
        }
    }

    void on_system_quit(std::function<void()> requested,
                        std::function<void(int)> clean_up) override {
        quit_requested_ = std::move(requested);
        clean_up_ = std::move(clean_up);
    }

    // The system asks the application to terminate.
    NSApplicationTerminateReply on_terminate_request() {
        const SystemQuit::Answer answer = system_quit_.requested(launched_ && quit_requested_);
        if (answer == SystemQuit::Answer::now) {
            return NSTerminateNow;
        }
        if (answer == SystemQuit::Answer::tell_and_wait) {
            quit_requested_();
        } else if (answer == SystemQuit::Answer::clean_up) {
            end_system_quit(0, true);
        }
        return NSTerminateLater;
    }

    // The application has finished launching: the loop runs.
    void on_launched() {
        launched_ = true;
        activate_application();
        if (on_ready_) {
            const auto ready = std::move(on_ready_);
            ready();
        }
    }

    Result<std::unique_ptr<Window>> create_window(const WindowConfig& config, WebViewSetup setup,
                                                  WindowEvents events) override {
        return make_window(config, std::move(setup), std::move(events));
    }

    std::vector<Monitor> monitors() const override {
        ORVIX_ASSERT_MAIN_THREAD();
        std::vector<Monitor> all;
        for (NSScreen* screen in [NSScreen screens]) {
            all.push_back(to_monitor(screen));
        }
        return all;
    }

    std::optional<Monitor> primary_monitor() const override {
        ORVIX_ASSERT_MAIN_THREAD();
        // The primary screen is the first: the one holding the menu bar.
        NSScreen* primary = [[NSScreen screens] firstObject];
        if (primary == nil) {
            return std::nullopt;
        }
        return to_monitor(primary);
    }

    std::optional<Monitor> monitor_at(Point physical) const override {
        for (const Monitor& monitor : monitors()) {
            const double x = physical.x - monitor.position.x, y = physical.y - monitor.position.y;
            if (x >= 0 && y >= 0 && x < monitor.size.width && y < monitor.size.height) {
                return monitor;
            }
        }
        return std::nullopt;
    }

    Point cursor_position() const override {
        ORVIX_ASSERT_MAIN_THREAD();
        const NSPoint pointer = [NSEvent mouseLocation];
        double scale = 1;
        for (NSScreen* screen in [NSScreen screens]) {
            if (NSPointInRect(pointer, [screen frame])) {
                scale = [screen backingScaleFactor];
                break;
            }
        }
        return scaled(top_left(NSMakeRect(pointer.x, pointer.y, 0, 0)), scale);
    }

    void post_to_main(std::function<void()> task) override {
        // Each task checks that the loop object is still there when its turn comes.
        const std::shared_ptr<bool> alive = alive_;
        dispatch_async(dispatch_get_main_queue(), ^{
          if (*alive) {
              task();
          }
        });
    }

    void run_after(std::chrono::milliseconds delay, std::function<void()> task) override {
        const std::shared_ptr<bool> alive = alive_;
        dispatch_after(
            dispatch_time(DISPATCH_TIME_NOW,
                          std::chrono::duration_cast<std::chrono::nanoseconds>(delay).count()),
            dispatch_get_main_queue(), ^{
              if (*alive) {
                  task();
              }
            });
    }

    void install_menu(const Menu& menu) override { cocoa::install_menu(menu); }

  private:
    void stop_loop() {
        [NSApp stop:nil];
        // stop: takes effect once the event being handled is done; a call from a queued task
        // has none, so one is posted to end the loop now.
        [NSApp postEvent:[NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                            location:NSZeroPoint
                                       modifierFlags:0
                                           timestamp:0
                                        windowNumber:0
                                             context:nil
                                             subtype:0
                                               data1:0
                                               data2:0]
                 atStart:YES];
    }

    // The clean-up runs from a task of its own: it destroys the shell, and this object with
    // it, which the caller of quit() may still be using. Only then does the system hear that
    // it may end the process, which it does at once, with status 0; a failure ends it with
    // its own code instead.
    void end_system_quit(int code, bool agree) {
        if (ending_) {
            return;
        }
        ending_ = true;
        const std::function<void(int)> clean_up = clean_up_;
        dispatch_async(dispatch_get_main_queue(), ^{
          if (clean_up) {
              clean_up(code);
          }
          if (agree) {
              [NSApp replyToApplicationShouldTerminate:YES];
          } else {
              std::_Exit(code);
          }
        });
    }

    Owned<OrvixApplicationDelegate*> delegate_;
    std::function<void()> on_ready_;
    std::function<void()> quit_requested_;
    std::function<void(int)> clean_up_;
    SystemQuit system_quit_;
    bool launched_ = false;
    bool ending_ = false; // the clean-up of a system quit is on its way
    int exit_code_ = 0;
    // Set and read on the main thread only; the queued tasks share it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orvix::platform::cocoa

@implementation OrvixApplicationDelegate

- (instancetype)initWithLoop:(CocoaEventLoop*)loop {
    if ((self = [super init])) {
        _loop = loop;
    }
    return self;
}

- (void)detach {
    _loop = nullptr;
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
    (void)notification;
    if (_loop != nullptr) {
        _loop->on_launched();
    }
}

- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
    (void)sender;
    return _loop != nullptr ? _loop->on_terminate_request() : NSTerminateNow;
}

// Restored windows are decoded securely; macOS 14 warns at start without this.
- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app {
    (void)app;
    return YES;
}

@end

namespace orvix::platform {

std::string_view os_name() {
    return "macos";
}

std::string application_name() {
    return cocoa::running_application_name();
}

// The name and the identifier come from the bundle on macOS: the system shows the bundle's
// name, and keeps the default website data store per bundle identifier.
Result<std::unique_ptr<EventLoop>> open_event_loop(const std::string& /*name*/,
                                                   const std::string& /*identifier*/) {
    if (![NSThread isMainThread]) {
        return fail("the event loop must be opened on the main thread");
    }
    @autoreleasepool {
        [NSApplication sharedApplication];
        // A program started from a terminal becomes a foreground app (menu bar, Dock icon,
        // key windows) only when it asks to.
        [NSApp setActivationPolicy:NSApplicationActivationPolicyRegular];
        // One window, never tabs: no tab bar in the View menu, no window merged into tabs.
        [NSWindow setAllowsAutomaticWindowTabbing:NO];
        return std::unique_ptr<EventLoop>(std::make_unique<cocoa::CocoaEventLoop>());
    }
}

} // namespace orvix::platform
