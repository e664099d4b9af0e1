// What the macOS backend uses of AppKit and Apple's dispatch library that GNUstep 0.29 lacks,
// or answers without keeping (a window's collection behaviour, its title bar's buttons),
// standing in with GNUstep's own means. Where Apple's member does something GNUstep cannot
// (full screen), the stand-in records the request instead.

#include "doubles.hpp"

#include <dispatch/dispatch.h>
#include <map>
#include <utility>

NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName = @"ApplicationName";
NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion = @"ApplicationVersion";

namespace {
int activation_count = 0;
int fullscreen_count = 0;
NSWindowStyleMask fullscreen_style = 0;
// On until the application turns it off, as in AppKit.
BOOL automatic_tabbing = YES;
// The system's appearance as the test sets it: GNUstep's current appearance changes as it
// draws.
NSAppearance* system_appearance = nil;

// What GNUstep keeps nothing of for a window: its collection behaviour, and the title bar's
// buttons, which its window manager draws. Forgotten when the window closes, before another
// can take its address.
struct WindowParts {
    NSWindowCollectionBehavior behavior = NSWindowCollectionBehaviorDefault;
    std::map<NSWindowButton, NSButton*> buttons;
    NSAppearance* appearance = nil; // the window's own, as setAppearance: gave it
};

std::map<NSWindow*, WindowParts>& window_parts() {
    static std::map<NSWindow*, WindowParts> parts;
    static id observer = [[[NSNotificationCenter defaultCenter]
        addObserverForName:NSWindowWillCloseNotification
                    object:nil
                     queue:nil
                usingBlock:^(NSNotification* note) {
                  const auto found = parts.find(static_cast<NSWindow*>([note object]));
                  if (found != parts.end()) {
                      for (const auto& [which, button] : found->second.buttons) {
                          [button release];
                      }
                      [found->second.appearance release];
                      parts.erase(found);
                  }
                }] retain];
    (void)observer;
    return parts;
}
} // namespace

@implementation NSApplication (GNUstepGaps)
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy {
    (void)activationPolicy;
    return YES;
}
- (NSMenu*)helpMenu {
    return nil;
}
- (void)setHelpMenu:(NSMenu*)helpMenu {
    (void)helpMenu;
}
- (void)activate {
    ++activation_count;
}
// The application's appearance is every window's, as in AppKit.
- (void)setAppearance:(NSAppearance*)appearance {
    [appearance retain];
    [system_appearance release];
    system_appearance = appearance;
}
@end

@implementation NSWindow (GNUstepGaps)
+ (BOOL)allowsAutomaticWindowTabbing {
    return automatic_tabbing;
}
+ (void)setAllowsAutomaticWindowTabbing:(BOOL)allowsAutomaticWindowTabbing {
    automatic_tabbing = allowsAutomaticWindowTabbing;
}
- (void)performWindowDragWithEvent:(NSEvent*)event {
    (void)event;
}
- (void)toggleFullScreen:(id)sender {
    (void)sender;
    ++fullscreen_count;
    fullscreen_style = [self styleMask];
}
- (NSPoint)convertPointToScreen:(NSPoint)point {
    return [self convertBaseToScreen:point];
}
- (NSAppearance*)effectiveAppearance {
    NSAppearance* own = window_parts()[self].appearance;
    if (own != nil) {
        return own;
    }
    return system_appearance != nil ? system_appearance : [NSAppearance currentAppearance];
}
- (void)setAppearance:(NSAppearance*)appearance {
    NSAppearance*& own = window_parts()[self].appearance;
    [appearance retain];
    [own release];
    own = appearance;
}
- (void)setTitleVisibility:(NSWindowTitleVisibility)titleVisibility {
    (void)titleVisibility;
}
- (void)setTitlebarAppearsTransparent:(BOOL)titlebarAppearsTransparent {
    (void)titlebarAppearsTransparent;
}
// GNUstep fixes the style when the window is made; the mask alone changes here, which is
// what the backend reads back.
- (void)setStyleMask:(NSWindowStyleMask)styleMask {
    _styleMask = styleMask;
}
@end

// GNUstep's own answers to these keep nothing: they are replaced by ones that keep what
// AppKit keeps, which is what a category over the class's methods is for here.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wobjc-protocol-method-implementation"
@implementation NSWindow (KeptAsAppKitKeepsThem)
- (void)setCollectionBehavior:(NSWindowCollectionBehavior)behavior {
    window_parts()[self].behavior = behavior;
}
- (NSWindowCollectionBehavior)collectionBehavior {
    const auto found = window_parts().find(self);
    return found != window_parts().end() ? found->second.behavior
                                         : NSWindowCollectionBehaviorDefault;
}
// AppKit's buttons, which a window has with a title bar only, made at the first ask.
- (NSButton*)standardWindowButton:(NSWindowButton)button {
    if (([self styleMask] & NSWindowStyleMaskTitled) == 0) {
        return nil;
    }
    NSButton*& made = window_parts()[self].buttons[button];
    if (made == nil) {
        made = [[NSButton alloc] initWithFrame:NSMakeRect(0, 0, 14, 16)];
    }
    return made;
}
@end

// GNUstep's matches no name: an appearance named among them is its own best match, as with
// AppKit's standard appearances.
@implementation NSAppearance (KeptAsAppKitKeepsThem)
- (NSAppearanceName)bestMatchFromAppearancesWithNames:(NSArray*)appearances {
    return [appearances containsObject:[self name]] ? [self name] : nil;
}
@end
#pragma clang diagnostic pop

@implementation NSView (GNUstepGaps)
- (void)viewDidChangeEffectiveAppearance {
}
@end

@implementation NSScreen (GNUstepGaps)
- (NSString*)localizedName {
    return @"GNUstep screen";
}
@end

// A queued block, run once by a timer of the main run loop in the modes where Apple's main
// queue runs its tasks.
@interface DoubleQueuedBlock : NSObject {
    dispatch_block_t _block;
}
- (instancetype)initWithBlock:(dispatch_block_t)block;
- (void)fire:(NSTimer*)timer;
@end

@implementation DoubleQueuedBlock
- (instancetype)initWithBlock:(dispatch_block_t)block {
    if ((self = [super init])) {
        _block = Block_copy(block);
    }
    return self;
}
- (void)dealloc {
    Block_release(_block);
    [super dealloc];
}
- (void)fire:(NSTimer*)timer {
    (void)timer;
    _block();
}
@end

namespace {

void schedule(double seconds, dispatch_block_t block) {
    DoubleQueuedBlock* task = [[[DoubleQueuedBlock alloc] initWithBlock:block] autorelease];
    NSTimer* timer = [NSTimer timerWithTimeInterval:seconds
                                             target:task
                                           selector:@selector(fire:)
                                           userInfo:nil
                                            repeats:NO];
    for (NSString* mode in @[ NSDefaultRunLoopMode, NSModalPanelRunLoopMode ]) {
        [[NSRunLoop mainRunLoop] addTimer:timer forMode:mode];
    }
}

} // namespace

extern "C" {

dispatch_queue_t dispatch_get_main_queue(void) {
    return nullptr;
}

void dispatch_async(dispatch_queue_t queue, dispatch_block_t block) {
    (void)queue;
    schedule(0, block);
}

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t delta) {
    return when + static_cast<dispatch_time_t>(delta);
}

void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block) {
    (void)queue;
    schedule(static_cast<double>(when) / 1e9, block);
}
}

namespace doubles {

int activations() {
    return activation_count;
}

NSWindowStyleMask style_at_fullscreen_request() {
    return fullscreen_style;
}

int fullscreen_requests() {
    return fullscreen_count;
}

void set_appearance(NSAppearance* appearance) {
    [system_appearance release];
    system_appearance = [appearance retain];
}

} // namespace doubles
