#pragma once

#include "orvix/platform/platform.hpp"

#include <memory>

namespace orvix::platform::cocoa {

// A window holding one web view, shown as the configuration says. Fails when the setup's
// address is not a URL.
Result<std::unique_ptr<Window>> make_window(const WindowConfig& config, WebViewSetup setup,
                                            WindowEvents events);

} // namespace orvix::platform::cocoa
