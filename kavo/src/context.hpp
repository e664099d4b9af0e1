#pragma once

#include "orvix/app.hpp"

namespace kavo {

// The context-creation routine: the configuration, the package information and
// the tables generated at build time.
orvix::Result<orvix::Context> make_context();

} // namespace kavo
