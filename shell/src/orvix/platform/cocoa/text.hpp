#pragma once

// Text between the shell (UTF-8 std::string) and Foundation (NSString).

#import <Foundation/Foundation.h>
#include <string>
#include <string_view>

namespace orvix::platform::cocoa {

// An autoreleased string; nil when the bytes are not UTF-8, which each caller handles: most of
// what takes a string takes no nil.
inline NSString* _Nullable ns_string(std::string_view text) {
    return [[[NSString alloc] initWithBytes:text.data()
                                     length:text.size()
                                   encoding:NSUTF8StringEncoding] autorelease];
}

// The same, empty when the bytes are not UTF-8: for a label or a title, better blank than
// not set.
inline NSString* _Nonnull ns_string_or_empty(std::string_view text) {
    NSString* string = ns_string(text);
    return string != nil ? string : @"";
}

// The empty text for nil.
inline std::string utf8(NSString* _Nullable text) {
    const char* bytes = text != nil ? [text UTF8String] : nullptr;
    return bytes != nullptr ? bytes : "";
}

} // namespace orvix::platform::cocoa
