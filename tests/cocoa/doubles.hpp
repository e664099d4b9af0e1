#pragma once

// Stand-ins for what the macOS backend uses and GNUstep lacks, for running the backend against
// GNUstep's AppKit: WebKit's classes (a web view that records what it is asked and lets the
// test play the page), the few AppKit members GNUstep 0.29 has not, and Apple's dispatch
// calls on the main queue (timers on the main run loop).

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A scheme task as WebKit hands it to the page scheme's handler, keeping what it is answered.
@interface DoubleSchemeTask : NSObject <WKURLSchemeTask> {
    NSURLRequest* _request;
    NSURLResponse* _response;
    NSMutableData* _body;
    NSError* _error;
    int _finished;
}
- (instancetype)initWithURL:(NSURL*)url;
- (NSURLResponse*)response;
- (NSData*)body;
- (NSError*)error;
- (int)finished;
@end

namespace doubles {

// What a web view was asked.
struct WebViewRecord {
    std::string loaded_url;
    bool draws_background = true; // WebKit's own white until the page paints
    int reloads = 0;
    std::vector<std::string> scripts;      // run without waiting
    std::vector<std::string> calls;        // async function bodies
    std::vector<std::string> call_worlds;  // the world each ran in: "page" or the world's name
    std::vector<std::string> user_scripts; // in the page's world
    std::map<std::string, std::vector<std::string>> world_scripts; // in named worlds
    double page_zoom = 1;
    int drops_taken = 0; // drops WebKit took, and would have loaded
};
// How often a data store was asked to remove everything it keeps.
int data_store_clears();
WebViewRecord record(WKWebView* view);

// The frame a message comes from: by default the page itself, at the view's address.
struct Frame {
    bool main = true;
    NSString* url = nil;
};

// The page posts `body` to the message handler registered as `name`; `replied` gets every
// call of the reply handler WebKit passed along.
void post_message(WKWebView* view, NSString* name, id body,
                  std::function<void(id reply, NSString* error)> replied, const Frame& from = {});
// The page asks its scheme for `url`; false when no handler is registered for the scheme.
bool request_page(WKWebView* view, DoubleSchemeTask* task);
// A navigation starts, as WebKit reports it to the navigation delegate.
void start_navigation(WKWebView* view);
// The page has loaded, as WebKit reports it to the navigation delegate.
void finish_navigation(WKWebView* view);
// The navigation's new page replaces the old one.
void commit_navigation(WKWebView* view);

// How often the application was brought to the front.
int activations();
// The style mask a window had when it was asked for full screen, and how often it was.
NSWindowStyleMask style_at_fullscreen_request();
int fullscreen_requests();
// The appearance every window has (effectiveAppearance), as the system's setting gives it;
// nil for GNUstep's own.
void set_appearance(NSAppearance* appearance);

} // namespace doubles
