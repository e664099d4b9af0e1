#pragma once

#include "orvix/app.hpp"

namespace kavo {

// Kāvo's builder: the shell's defaults, the opener service (links intercepted) and
// Kāvo's command handler.
orvix::Builder builder();

// Assembles the shell for Kāvo and runs it; does not return.
[[noreturn]] void run();

} // namespace kavo
