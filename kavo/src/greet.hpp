#pragma once

#include "orvix/commands.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kavo {

// "Hello, " + name + "! You've been greeted from Kelm!", the name unchanged.
std::string greeting(std::string_view name);

// Kāvo's commands: "greet" { name: text }, answered with its greeting on the main thread. They
// keep no state.
std::vector<orvix::Command> commands();

} // namespace kavo
