// The file-system events of Apple's CoreServices that the macOS backend's development build
// watches its frontend folder with, with the types of Apple's SDK, for checking the backend's
// sources on Linux, where GNUstep comes without them. Declarations only.

#pragma once

#include <dispatch/dispatch.h>
#include <stddef.h>
#include <stdint.h>

// CoreFoundation's types as these calls name them (GNUstep has no CoreFoundation).
typedef long CFIndex;
typedef double CFTimeInterval;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFArray* CFArrayRef;
typedef const struct __CFString* CFStringRef;

typedef struct __FSEventStream* FSEventStreamRef;
typedef const struct __FSEventStream* ConstFSEventStreamRef;
typedef uint32_t FSEventStreamCreateFlags;
typedef uint32_t FSEventStreamEventFlags;
typedef uint64_t FSEventStreamEventId;
typedef void (*FSEventStreamCallback)(ConstFSEventStreamRef streamRef,
                                      void* _Nullable clientCallBackInfo, size_t numEvents,
                                      void* eventPaths, const FSEventStreamEventFlags* eventFlags,
                                      const FSEventStreamEventId* eventIds);
typedef struct {
    CFIndex version;
    void* _Nullable info;
    const void* _Nullable (*_Nullable retain)(const void* _Nullable info);
    void (*_Nullable release)(const void* _Nullable info);
    CFStringRef _Nullable (*_Nullable copyDescription)(const void* _Nullable info);
} FSEventStreamContext;

enum {
    kFSEventStreamCreateFlagNoDefer = 0x00000002,
    kFSEventStreamCreateFlagFileEvents = 0x00000010,
};
#define kFSEventStreamEventIdSinceNow 0xFFFFFFFFFFFFFFFFULL

#ifdef __cplusplus
extern "C" {
#endif

FSEventStreamRef _Nullable FSEventStreamCreate(
    CFAllocatorRef _Nullable allocator, FSEventStreamCallback callback,
    FSEventStreamContext* _Nullable context, CFArrayRef pathsToWatch,
    FSEventStreamEventId sinceWhen, CFTimeInterval latency, FSEventStreamCreateFlags flags);
void FSEventStreamSetDispatchQueue(FSEventStreamRef streamRef, dispatch_queue_t _Nullable q);
bool FSEventStreamStart(FSEventStreamRef streamRef);
void FSEventStreamStop(FSEventStreamRef streamRef);
void FSEventStreamInvalidate(FSEventStreamRef streamRef);
void FSEventStreamRelease(FSEventStreamRef streamRef);

#ifdef __cplusplus
}
#endif
