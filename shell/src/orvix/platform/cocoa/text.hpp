#pragma once

// Text between the shell (UTF-8 std::string) and Foundation (NSString).

#include "orvix/serving/utf16.hpp"

#import <Foundation/Foundation.h>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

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

// The UTF-16 units of `range` as UTF-8, whole: a NUL stays, a lone surrogate (which a page's
// script may post) becomes U+FFFD. Read into a buffer of its own, piece by piece: no copy is
// left to the autorelease pool, which a long text would outlive the call in. Empty for nil.
inline std::string utf8(NSString* _Nullable text, NSRange range) {
    std::string out;
    if (text == nil) {
        return out;
    }
    out.reserve(range.length);
    static_assert(std::is_same_v<unichar, std::uint16_t>);
    unichar units[4096];
    NSUInteger at = range.location;
    while (at < NSMaxRange(range)) {
        const NSUInteger count = std::min<NSUInteger>(std::size(units), NSMaxRange(range) - at);
        [text getCharacters:units range:NSMakeRange(at, count)];
        at += append_utf8(std::span<const std::uint16_t>(units, count),
                          at + count < NSMaxRange(range), out);
    }
    return out;
}

// The whole text; the empty text for nil.
inline std::string utf8(NSString* _Nullable text) {
    return utf8(text, NSMakeRange(0, [text length]));
}

} // namespace orvix::platform::cocoa
