// Apple's availability and nullability markers as the macOS SDK spells them, for the
// declarations written here. The compile check and the analyzer build for a macOS target
// with the deployment target set, so clang holds every use of a marked member to it: a member
// newer than the target needs an @available check, and nil where a member takes none fails.

#pragma once

#import <Foundation/Foundation.h>

#ifndef API_AVAILABLE
#define ORVIX_AVAILABILITY_macos(...) __attribute__((availability(macos, introduced = __VA_ARGS__)))
#define API_AVAILABLE(platform) ORVIX_AVAILABILITY_##platform
#endif
