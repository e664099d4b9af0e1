#pragma once

#include "orvix/app.hpp"
#include "orvix/platform/platform.hpp"

namespace orvix {

// The address a window loads: the bare page origin for "index.html", any other
// relative address joined to the origin, an absolute one as it is.
std::string window_address(const WindowConfig& window);

// What a window's web view is prepared with: its address, the injected script sequence
// (carrying the run's bridge key) and the page scheme's answers, with the allow-origin
// fixed once here. The message handlers are the caller's to add.
platform::WebViewSetup web_view_setup(const Context& context, const WindowConfig& window,
                                      std::string_view key);

} // namespace orvix
