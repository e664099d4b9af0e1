#pragma once

// What a development build adds to a window: the engine's inspector (the context menu's
// "Inspect Element", and Safari's Develop menu) and a reload of the page soon after a file in
// the frontend folder, or in a folder below it, changes, appears or goes.

#include <CoreServices/CoreServices.h>
#include <memory>
#include <string>

@class WKWebView;

namespace orvix::platform::cocoa {

class Development {
  public:
    Development(WKWebView* view, const std::string& folder);
    Development(const Development&) = delete;
    Development& operator=(const Development&) = delete;

  private:
    struct StreamEnd {
        void operator()(FSEventStreamRef stream) const;
    };
    static void on_events(ConstFSEventStreamRef, void* self, size_t, void*,
                          const FSEventStreamEventFlags*, const FSEventStreamEventId*);

    WKWebView* view_; // held by the window, which destroys this first
    std::unique_ptr<__FSEventStream, StreamEnd> stream_;
};

} // namespace orvix::platform::cocoa
