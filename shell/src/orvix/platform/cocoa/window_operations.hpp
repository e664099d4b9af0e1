#pragma once

#include "orvix/platform/window_operation.hpp"

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

namespace orvix::platform::cocoa {

// Carries out a setter of the window group on a window and its web view, as far as AppKit
// has one: a window of its own has no taskbar entry to leave, no way to be disabled or made
// unfocusable from outside its class, and no pointer warp or grab without CoreGraphics, so
// those are left undone.
void apply_operation(NSWindow* window, WKWebView* view, const WindowOperation& operation);

} // namespace orvix::platform::cocoa
