#pragma once

// Screen geometry in the shell's terms. AppKit measures in points from the bottom-left
// corner of the primary screen, y growing upwards; the shell measures from the top-left
// corner, y growing downwards, in physical pixels where its types say so.

#include "orvix/platform/platform.hpp"

#import <AppKit/AppKit.h>

namespace orvix::platform::cocoa {

// The rectangle's top-left corner, in points from the primary screen's top-left corner.
Point top_left(NSRect rect);

Point scaled(Point point, double scale);
Size scaled(NSSize size, double scale);

Monitor to_monitor(NSScreen* screen);

} // namespace orvix::platform::cocoa
