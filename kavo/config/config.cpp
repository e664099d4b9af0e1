#include "config.hpp"

namespace kavo {

orvix::Config config() {
    orvix::WindowConfig main;
    main.title = "kavo";
    main.decorations = false; // the page draws its own title bar

    orvix::Config config;
    config.product_name = "kavo";
    config.version = "2.0.4";
    config.identifier = "com.you.kavo";
    config.windows = {main};
    config.global_api = true;
    config.frontend_dist = "../src";
    config.icons = {"icons/icon.icns"};
    // The page never works for long: a page that takes ten seconds is stuck.
    config.unanswered_page_limit = std::chrono::seconds(10);
    return config;
}

} // namespace kavo
