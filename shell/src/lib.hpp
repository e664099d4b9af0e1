#pragma once

namespace kavo {

// Assembles the shell for Kāvo and runs it; does not return.
[[noreturn]] void run();

} // namespace kavo
