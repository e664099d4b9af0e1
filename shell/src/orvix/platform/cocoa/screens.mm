#include "orvix/platform/cocoa/screens.hpp"

#include "orvix/platform/cocoa/text.hpp"

namespace orvix::platform::cocoa {

Point top_left(NSRect rect) {
    // The primary screen is the first one, the one whose bottom-left corner is the origin.
    NSScreen* primary = [[NSScreen screens] firstObject];
    const double height = primary != nil ? NSHeight([primary frame]) : NSMaxY(rect);
    return {NSMinX(rect), height - NSMaxY(rect)};
}

Point scaled(Point point, double scale) {
    return {point.x * scale, point.y * scale};
}

Size scaled(NSSize size, double scale) {
    return {size.width * scale, size.height * scale};
}

Monitor to_monitor(NSScreen* screen) {
    const double scale = [screen backingScaleFactor];
    const NSRect frame = [screen frame];
    const NSRect work = [screen visibleFrame];
    return {utf8([screen localizedName]), scaled(top_left(frame), scale),
            scaled(frame.size, scale),    scaled(top_left(work), scale),
            scaled(work.size, scale),     scale};
}

} // namespace orvix::platform::cocoa
