#pragma once

// The app group: the application's identity from its configuration and package information.
// Commands (none takes arguments): name, version, orvix_version, identifier, bundle_type,
// register_listener, remove_listener.

#include "orvix/config.hpp"
#include "orvix/request.hpp"

#include <string_view>

namespace orvix {

// The shell's own version, which orvix_version answers.
inline constexpr std::string_view kVersion = "0.1.0";

Handler app_group(const Config& config, const PackageInfo& package);

} // namespace orvix
