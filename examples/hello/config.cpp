/*
 * Fills a fresh configuration record on each call.
 */
#include "config.hpp"

namespace hello {

orvix::Config config() {
    orvix::WindowConfig main;
    main.title = "hello";
    main.width = 480;
    main.height = 320;

    orvix::Config config;
    config.product_name = "hello";
    config.version = "1.0.0";
    config.identifier = "org.example.hello";
    // The list copies main, so its fields must be set before this line.
    config.windows = {main};
    config.global_api = true; // the page calls window.__ORVIX__
    return config;
}

} // namespace hello
