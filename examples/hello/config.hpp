#pragma once

#include "orvix/config.hpp"

namespace hello {

// The app's configuration: one window, the page's global API on.
orvix::Config config();

} // namespace hello
