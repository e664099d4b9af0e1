/*
 * Settles a window's address first, since the origin its served answers allow is derived from it,
 * then gathers the scripts and the serving function.
 */
#include "orvix/web_view_setup.hpp"

#include "orvix/assets.hpp"
#include "orvix/scripts.hpp"

namespace orvix {

std::string window_address(const WindowConfig& window) {
    if (window.url.find("://") != std::string::npos)
        return window.url;
    if (window.url == "index.html")
        return std::string(page_origin);
    // Both "a.html" and "/a.html" become the page origin followed by "/a.html".
    return std::string(page_origin) + (window.url.starts_with('/') ? "" : "/") + window.url;
}

platform::WebViewSetup web_view_setup(const Context& context, const WindowConfig& window,
                                      std::string_view key) {
    platform::WebViewSetup setup;
    setup.url = window_address(window);
    setup.scripts = injected_scripts(context.config, key, window.label, window.label);
    // Holds copies, so it does not depend on context or window outliving this call.
    setup.serve = [assets = context.assets, origin = allow_origin(setup.url)](
                      std::string_view url) { return serve(*assets, url, origin); };
    return setup;
}

} // namespace orvix
