#pragma once

// The application as a whole, towards the system.

#import <AppKit/AppKit.h>

namespace orvix::platform::cocoa {

// Brings the application to the front, its key window taking the keyboard. macOS 14
// replaced the call that older systems need.
inline void activate_application() {
    if (@available(macOS 14.0, *)) {
        [NSApp activate];
    } else {
        [NSApp activateIgnoringOtherApps:YES];
    }
}

} // namespace orvix::platform::cocoa
