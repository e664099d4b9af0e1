#include "orvix/platform/cocoa/development.hpp"

#include "orvix/platform/cocoa/owned.hpp"

#import <WebKit/WebKit.h>
#include <dispatch/dispatch.h>

namespace orvix::platform::cocoa {
namespace {

// The system gathers the events of an editor's save over this long: they make one reload.
constexpr CFTimeInterval kSettle = 0.15;

} // namespace

Development::Development(WKWebView* view, const std::string& folder) : view_(view) {
    if (@available(macOS 13.3, *)) {
        [view setInspectable:YES];
    }
    NSString* path = [NSString stringWithUTF8String:folder.c_str()];
    if (path == nil) {
        return; // not UTF-8: no folder the system could watch
    }
    const Owned<NSArray*> paths =
        Owned<NSArray*>::adopt([[NSArray alloc] initWithObjects:path, nil]);
    FSEventStreamContext context{0, this, nullptr, nullptr, nullptr};
    stream_.reset(
        FSEventStreamCreate(nullptr, on_events, &context, (__bridge CFArrayRef)paths.get(),
                            kFSEventStreamEventIdSinceNow, kSettle,
                            kFSEventStreamCreateFlagFileEvents | kFSEventStreamCreateFlagNoDefer));
    if (stream_) {
        FSEventStreamSetDispatchQueue(stream_.get(), dispatch_get_main_queue());
        FSEventStreamStart(stream_.get());
    }
}

void Development::StreamEnd::operator()(FSEventStreamRef stream) const {
    FSEventStreamStop(stream);
    FSEventStreamInvalidate(stream);
    FSEventStreamRelease(stream);
}

void Development::on_events(ConstFSEventStreamRef, void* self, size_t, void*,
                            const FSEventStreamEventFlags*, const FSEventStreamEventId*) {
    [static_cast<Development*>(self)->view_ reload];
}

} // namespace orvix::platform::cocoa
