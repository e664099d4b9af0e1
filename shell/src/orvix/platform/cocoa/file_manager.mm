// The Finder, through the workspace: it opens one window per folder with the items selected.

#include "orvix/platform/file_manager.hpp"

#include "orvix/platform/cocoa/text.hpp"

#import <AppKit/AppKit.h>

namespace orvix::platform {

Result<void> show_items(std::span<const std::string> file_urls) {
    @autoreleasepool {
        NSMutableArray<NSURL*>* urls = [NSMutableArray arrayWithCapacity:file_urls.size()];
        for (const std::string& text : file_urls) {
            NSString* string = cocoa::ns_string(text);
            NSURL* url = string != nil ? [NSURL URLWithString:string] : nil;
            if (url == nil || ![url isFileURL]) {
                return fail("Failed to convert path to file:// url");
            }
            [urls addObject:url];
        }
        // All items in one request: the viewer groups them by folder itself.
        [[NSWorkspace sharedWorkspace] activateFileViewerSelectingURLs:urls];
        return {};
    }
}

} // namespace orvix::platform
