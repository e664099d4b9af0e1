#include "orvix/platform/system.hpp"

#import <Foundation/Foundation.h>
#include <optional>
#include <string_view>

namespace orvix::platform {

TitleBarDoubleClick title_bar_double_click() {
    // Read at each double click: the user may change the setting while the app runs. The
    // setting is the user's global one, which the app's own defaults search.
    NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
    std::optional<std::string_view> action;
    if (NSString* chosen = [defaults stringForKey:@"AppleActionOnDoubleClick"]) {
        if (const char* text = [chosen UTF8String]) {
            action = text;
        }
    }
    std::optional<bool> minimize;
    if ([defaults objectForKey:@"AppleMiniaturizeOnDoubleClick"] != nil) {
        minimize = [defaults boolForKey:@"AppleMiniaturizeOnDoubleClick"] == YES;
    }
    return orvix::title_bar_double_click(action, minimize);
}

} // namespace orvix::platform
