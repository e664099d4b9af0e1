#pragma once

#include "orvix/config.hpp"

namespace kavo {

// Kāvo's configuration record, compiled in.
orvix::Config config();

} // namespace kavo
