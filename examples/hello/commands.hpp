#pragma once

#include "orvix/commands.hpp"

#include <vector>

namespace hello {

// The app's own commands: `shout` answers its `text` in capitals, with an exclamation mark.
std::vector<orvix::Command> commands();

} // namespace hello
