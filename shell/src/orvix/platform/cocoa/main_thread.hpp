#pragma once

// AppKit and WebKit calls belong on the process's main thread. Checked in debug builds.

#import <Foundation/Foundation.h>
#include <cassert>

#define ORVIX_ASSERT_MAIN_THREAD() assert([NSThread isMainThread])
