#pragma once

#include <string>

namespace orvix {

// The directories that resolve_directory names, as the platform reports them; an empty text
// is a directory this system does not have.
struct KnownDirectories {
    std::string home, data, local_data, cache, config, runtime, temp;
    std::string audio, desktop, document, download, picture, public_share, templates, video;
    std::string resource;   // where the app's bundled resources live
    std::string current;    // the working directory, from which `resolve` starts
    std::string identifier; // the app's identifier: the app directories are <base>/<identifier>
};

} // namespace orvix
