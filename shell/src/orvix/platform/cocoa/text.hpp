#pragma once

// Text between the shell (UTF-8 std::string) and Foundation (NSString).

#import <Foundation/Foundation.h>
#include <string>
#include <string_view>

namespace orvix::platform::cocoa {

// An autoreleased string; nil when the bytes are not UTF-8.
inline NSString* ns_string(std::string_view text) {
    return [[[NSString alloc] initWithBytes:text.data()
                                     length:text.size()
                                   encoding:NSUTF8StringEncoding] autorelease];
}

// The empty text for nil.
inline std::string utf8(NSString* text) {
    const char* bytes = text != nil ? [text UTF8String] : nullptr;
    return bytes != nullptr ? bytes : "";
}

} // namespace orvix::platform::cocoa
