/*
 * Gathers what a window's web view needs before it loads: address, scripts and the callbacks that
 * answer its requests. The address is worked out first, because the navigation check and the
 * allowed origin both derive from it. The callbacks keep their own copies of what they need from
 * it, as they run after this function has returned.
 */
#include "orvix/page/web_view_setup.hpp"

#include "orvix/page/scripts.hpp"
#include "orvix/serving/origin.hpp"

#if ORVIX_DEV
#include "orvix/dev/folder_assets.hpp"
#include "orvix/dev/frontend_folder.hpp"

#include <memory>
#endif

namespace orvix {

static_assert(kPageOrigin.starts_with(kPageScheme) &&
                  kPageOrigin.substr(kPageScheme.size()).starts_with("://"),
              "the page origin is on the page scheme");

// "settings.html" and "/settings.html" both give the origin followed by "/settings.html". Only the
// exact text "index.html" is dropped, so "index.html?a=1" is joined like any other address.
std::string window_address(const WindowConfig& window) {
    if (window.url.find("://") != std::string::npos) {
        return window.url;
    }
    std::string address(kPageOrigin);
    if (window.url != "index.html") {
        address.append(window.url.starts_with('/') ? "" : "/").append(window.url);
    }
    return address;
}

// A development build serves the folder on disk, not the table.
platform::WebViewSetup web_view_setup(const Config& config,
                                      [[maybe_unused]] const AssetTable& assets,
                                      const WindowConfig& window, std::string_view key,
                                      std::vector<std::string_view> service_scripts,
                                      std::vector<std::string_view> service_global_scripts) {
    platform::WebViewSetup setup;
    setup.page_scheme = kPageScheme;
    setup.message_handler = kMessageHandler;
    setup.url = window_address(window);
    // These are views, not copies. injected_scripts builds its own strings from them during this
    // call, so the key and the labels need not outlive it on the scripts' account.
    ScriptSetup scripts{key,
                        kMessageHandler,
                        window.label,
                        window.label, // one web view per window, under the window's label
                        platform::os_name(),
                        std::move(service_scripts),
                        std::move(service_global_scripts)};
    setup.scripts = injected_scripts(config, scripts);
    setup.shell_world = kShellWorld;
    setup.shell_scripts = shell_world_scripts();
    setup.ephemeral = window.incognito;
    setup.main_frame_may_show = [own = setup.url](std::string_view address) {
        return main_frame_may_show(own, address);
    };
#if ORVIX_DEV
    // The frontend folder as it is on disk, watched: an edit shows at the next reload.
    setup.watched_folder = dev::frontend_folder();
    // Copies of the callback share one FolderAssets through the shared pointer, and current() is
    // asked anew for each request.
    setup.serve = [assets = std::make_shared<dev::FolderAssets>(setup.watched_folder),
                   origin = allow_origin(setup.url)](std::string_view url) {
        return serve(assets->current(), url, origin);
    };
#else
    // Holds a pointer to the caller's table, not a copy, so the table must outlive every use of
    // this callback.
    setup.serve = [assets = &assets, origin = allow_origin(setup.url)](std::string_view url) {
        return serve(*assets, url, origin);
    };
#endif
    return setup;
}

} // namespace orvix
