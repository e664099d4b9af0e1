#include "orvix/platform/cocoa/text.hpp"
#include "orvix/platform/platform.hpp"

namespace orvix::platform {
namespace {

std::string user_directory(NSSearchPathDirectory directory) {
    NSArray<NSString*>* found =
        NSSearchPathForDirectoriesInDomains(directory, NSUserDomainMask, YES);
    return cocoa::utf8([found firstObject]);
}

std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

KnownDirectories known_directories(const std::string& identifier) {
    @autoreleasepool {
        KnownDirectories d;
        d.home = cocoa::utf8(NSHomeDirectory());
        // Settings and data both live under Application Support on macOS.
        d.data = d.local_data = d.config = user_directory(NSApplicationSupportDirectory);
        d.cache = user_directory(NSCachesDirectory);
        d.temp = without_trailing_slash(cocoa::utf8(NSTemporaryDirectory()));
        d.audio = user_directory(NSMusicDirectory);
        d.desktop = user_directory(NSDesktopDirectory);
        d.document = user_directory(NSDocumentDirectory);
        d.download = user_directory(NSDownloadsDirectory);
        d.picture = user_directory(NSPicturesDirectory);
        d.public_share = d.home.empty() ? "" : d.home + "/Public";
        d.video = user_directory(NSMoviesDirectory);
        // macOS has no runtime or templates directory: they stay empty.
        d.resource = cocoa::utf8([[NSBundle mainBundle] resourcePath]);
        d.current = cocoa::utf8([[NSFileManager defaultManager] currentDirectoryPath]);
        d.identifier = identifier;
        return d;
    }
}

} // namespace orvix::platform
