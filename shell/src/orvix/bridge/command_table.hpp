#pragma once

#include "orvix/request.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace orvix {

// One command of a group: its name (the part after the bar) and what answers it. The
// handler calls the responder exactly once, now or later.
struct Command {
    std::string_view name;
    std::function<void(Request&, const Responder&)> run;
};

// A group's handler from its table of commands: a name that is not in the table is not
// taken, and the bridge answers "Command <name> not found".
Handler command_table(std::vector<Command> commands);

} // namespace orvix
