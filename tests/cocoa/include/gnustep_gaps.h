// What the macOS backend uses of Apple's AppKit, Foundation and C library that GNUstep 0.29
// and glibc do not declare, with the names and types of Apple's SDK. Included ahead of every
// source when the backend is checked against GNUstep on Linux; never used on Apple platforms.
// Declarations only: the constants are defined by the programs that run against GNUstep.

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

typedef NSString* NSAboutPanelOptionKey;
APPKIT_EXPORT NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName;
APPKIT_EXPORT NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion;

@interface NSApplication (GNUstepGaps)
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
- (NSMenu*)helpMenu;
- (void)setHelpMenu:(NSMenu*)helpMenu;
@end

@interface NSWindow (GNUstepGaps)
- (void)performWindowDragWithEvent:(NSEvent*)event;
- (void)toggleFullScreen:(id)sender;
- (NSPoint)convertPointToScreen:(NSPoint)point;
- (NSAppearance*)effectiveAppearance;
@end

@interface NSScreen (GNUstepGaps)
- (NSString*)localizedName;
@end

@interface NSWorkspace (GNUstepGaps)
- (void)activateFileViewerSelectingURLs:(NSArray<NSURL*>*)fileURLs;
@end

@interface NSHTTPURLResponse (GNUstepGaps)
- (instancetype)initWithURL:(NSURL*)url
                 statusCode:(NSInteger)statusCode
                HTTPVersion:(NSString*)HTTPVersion
               headerFields:(NSDictionary<NSString*, NSString*>*)headerFields;
@end

#ifdef __cplusplus
// macOS's form, which names the calling thread only; glibc's takes the thread as well.
int pthread_setname_np(const char* name);
#endif

#endif
