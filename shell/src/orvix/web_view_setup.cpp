#include "orvix/web_view_setup.hpp"

#include "orvix/assets.hpp"
#include "orvix/scripts.hpp"

namespace orvix {

std::string window_address(const WindowConfig& window) {
    if (window.url.find("://") != std::string::npos)
        return window.url;
    if (window.url == "index.html")
        return std::string(page_origin);
    return std::string(page_origin) + (window.url.starts_with('/') ? "" : "/") + window.url;
}

platform::WebViewSetup web_view_setup(const Context& context, const WindowConfig& window) {
    std::string address = window_address(window);
    std::string origin = allow_origin(address);
    return {std::move(address),
            injected_scripts(window.label, window.label),
            [assets = context.assets, origin = std::move(origin)](std::string_view url) {
                return serve(*assets, url, origin);
            },
            {}};
}

} // namespace orvix
