#pragma once

#include "orvix/assets.hpp"
#include "orvix/config.hpp"
#include "orvix/platform/platform.hpp"

#include <string_view>
#include <vector>

namespace orvix {

// The scheme the shell serves its pages on, and the script-message handler its bridge
// posts to. Everything else that names them is derived from these.
inline constexpr std::string_view kPageScheme = "orvix";
inline constexpr std::string_view kMessageHandler = "ipc";
// The script world of the shell's own scripts, apart from the page's.
inline constexpr std::string_view kShellWorld = "orvix";

// The address a window loads: the bare page origin for "index.html", any other
// relative address joined to the origin, an absolute one as it is.
std::string window_address(const WindowConfig& window);

// What a window's web view is prepared with: the scheme and handler names, its address, the
// injected script sequence (carrying the run's bridge key and the services' scripts in
// their registration order), the shell's own world and its scripts, its data store, and the page
// scheme's answers, with the allow-origin fixed once here.
platform::WebViewSetup web_view_setup(const Config& config, const AssetTable& assets,
                                      const WindowConfig& window, std::string_view key,
                                      std::vector<std::string_view> service_scripts = {},
                                      std::vector<std::string_view> service_global_scripts = {});

} // namespace orvix
