#include "orvix/bridge/command_table.hpp"

#include <algorithm>
#include <memory>

namespace orvix {

Handler command_table(std::vector<Command> commands) {
    auto table = std::make_shared<const std::vector<Command>>(std::move(commands));
    return [table](Request& request, const Responder& respond) {
        const auto command = std::ranges::find(*table, request.command, &Command::name);
        if (command == table->end()) {
            return false;
        }
        command->run(request, respond);
        return true;
    };
}

} // namespace orvix
