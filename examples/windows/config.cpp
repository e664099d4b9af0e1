/*
 * Builds a fresh configuration on each call, listing a single 480 by 320 window.
 */
#include "orvix/config.hpp"

namespace windows {

orvix::Config config() {
    orvix::WindowConfig main;
    main.title = "windows-main";
    main.width = 480;
    main.height = 320;

    orvix::Config config;
    config.product_name = "windows";
    config.version = "1.0.0";
    config.identifier = "org.example.windows";
    // Takes a copy of main, so its fields must be set before this.
    config.windows = {main};
    config.global_api = true; // the pages call window.__ORVIX__
    return config;
}

} // namespace windows
