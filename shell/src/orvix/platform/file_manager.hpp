#pragma once

// The desktop's file viewer, as the opener uses it.

#include "orvix/error.hpp"

#include <span>
#include <string>

namespace orvix::platform {

// Asks the file viewer to show the items, given as file URLs, selected in their folders, in
// one request. Fails when no file viewer answers. Safe from any thread; blocks until the
// viewer has answered.
Result<void> show_items(std::span<const std::string> file_urls);

} // namespace orvix::platform
