#pragma once

// The application as a whole, towards the system.

#import <AppKit/AppKit.h>

namespace orvix::platform::cocoa {

// Brings the application to the front, its key window taking the keyboard. macOS 14
// replaced the call that older systems need; the new one is declared only by the macOS 14 SDK
// (Xcode 15), so an older SDK builds the older call alone.
inline void activate_application() {
#if defined(__MAC_14_0) && __MAC_OS_X_VERSION_MAX_ALLOWED >= __MAC_14_0
    if (@available(macOS 14.0, *)) {
        [NSApp activate];
        return;
    }
#endif
    [NSApp activateIgnoringOtherApps:YES];
}

} // namespace orvix::platform::cocoa
