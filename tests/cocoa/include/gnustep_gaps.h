// What the macOS backend uses of Apple's AppKit, Foundation and C library that GNUstep 0.29
// and glibc do not declare, with the names, types, nullability and availability of Apple's
// SDK. Included ahead of every source when the backend is checked against GNUstep on Linux;
// never used on Apple platforms. Declarations only: the programs that run against GNUstep
// define what they use (tests/cocoa/appkit_double.mm).

#pragma once

// Plain C++ sources built along with the backend's get nothing from here.
#ifdef __OBJC__

#import <AppKit/AppKit.h>

// The names of macOS 10.12 and later for event types and modifier flags.
static const NSEventType NSEventTypeApplicationDefined = NSApplicationDefined;
static const NSEventModifierFlags NSEventModifierFlagShift = NSShiftKeyMask;
static const NSEventModifierFlags NSEventModifierFlagControl = NSControlKeyMask;
static const NSEventModifierFlags NSEventModifierFlagOption = NSAlternateKeyMask;
static const NSEventModifierFlags NSEventModifierFlagCommand = NSCommandKeyMask;

#include "apple_availability.h"

// The SDK these declarations stand for: macOS 14's (Xcode 15), unless the check names an older
// one (-D__MAC_OS_X_VERSION_MAX_ALLOWED=130000), which lacks what macOS 14 brought.
#ifndef __MAC_OS_X_VERSION_MAX_ALLOWED
#define __MAC_OS_X_VERSION_MAX_ALLOWED 140000
#endif
#if __MAC_OS_X_VERSION_MAX_ALLOWED >= 140000
#define __MAC_14_0 140000
#endif

NS_ASSUME_NONNULL_BEGIN

typedef NSString* NSAboutPanelOptionKey;
APPKIT_EXPORT NSAboutPanelOptionKey const
    NSAboutPanelOptionApplicationName API_AVAILABLE(macos(10.13));
APPKIT_EXPORT NSAboutPanelOptionKey const
    NSAboutPanelOptionApplicationVersion API_AVAILABLE(macos(10.13));

typedef NS_ENUM(NSInteger, NSWindowTitleVisibility) {
    NSWindowTitleVisible = 0,
    NSWindowTitleHidden = 1,
} API_AVAILABLE(macos(10.10));

@interface NSApplication (GNUstepGaps)
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
- (nullable NSMenu*)helpMenu;
- (void)setHelpMenu:(nullable NSMenu*)helpMenu;
#if __MAC_OS_X_VERSION_MAX_ALLOWED >= 140000
- (void)activate API_AVAILABLE(macos(14.0));
#endif
- (void)setAppearance:(nullable NSAppearance*)appearance API_AVAILABLE(macos(10.14));
@end

@interface NSColorSpace (GNUstepGaps)
+ (NSColorSpace*)sRGBColorSpace API_AVAILABLE(macos(10.5));
@end

@interface NSWindow (GNUstepGaps)
+ (BOOL)allowsAutomaticWindowTabbing API_AVAILABLE(macos(10.12));
+ (void)setAllowsAutomaticWindowTabbing:(BOOL)allowsAutomaticWindowTabbing
    API_AVAILABLE(macos(10.12));
- (void)performWindowDragWithEvent:(NSEvent*)event API_AVAILABLE(macos(10.11));
- (void)toggleFullScreen:(nullable id)sender API_AVAILABLE(macos(10.7));
- (NSPoint)convertPointToScreen:(NSPoint)point API_AVAILABLE(macos(10.12));
- (NSAppearance*)effectiveAppearance API_AVAILABLE(macos(10.14));
- (void)setAppearance:(nullable NSAppearance*)appearance API_AVAILABLE(macos(10.9));
- (void)setTitleVisibility:(NSWindowTitleVisibility)titleVisibility API_AVAILABLE(macos(10.10));
- (void)setStyleMask:(NSWindowStyleMask)styleMask;
- (void)setTitlebarAppearsTransparent:(BOOL)titlebarAppearsTransparent API_AVAILABLE(macos(10.10));
@end

@interface NSView (GNUstepGaps)
- (void)viewDidChangeEffectiveAppearance API_AVAILABLE(macos(10.14));
@end

@interface NSScreen (GNUstepGaps)
- (NSString*)localizedName API_AVAILABLE(macos(10.15));
@end

@interface NSWorkspace (GNUstepGaps)
- (void)activateFileViewerSelectingURLs:(NSArray<NSURL*>*)fileURLs;
@end

@interface NSHTTPURLResponse (GNUstepGaps)
- (nullable instancetype)initWithURL:(NSURL*)url
                          statusCode:(NSInteger)statusCode
                         HTTPVersion:(nullable NSString*)HTTPVersion
                        headerFields:(nullable NSDictionary<NSString*, NSString*>*)headerFields;
@end

NS_ASSUME_NONNULL_END

#ifdef __cplusplus
// macOS's form, which names the calling thread only; glibc's takes the thread as well.
int pthread_setname_np(const char* _Nonnull name);
#endif

#endif
