/*
 * Builds one handler from a list of commands: the request's command is looked up by exact name,
 * then run on the calling thread, or on a worker if it asks for one and there is a runtime.
 */
#include "orvix/commands.hpp"
#include "orvix/workers/runtime.hpp"

#include <algorithm>
#include <memory>

namespace orvix {

Handler command_table(std::vector<Command> commands, Runtime* workers) {
    // Shared so that copies of the handler and running tasks use one table.
    auto table = std::make_shared<const std::vector<Command>>(std::move(commands));
    return [table, workers](Request& request, const Responder& respond) {
        const auto command = std::ranges::find(*table, request.command, &Command::name);
        if (command == table->end()) {
            return false;
        }
        if (command->runs_on == RunsOn::workers && workers != nullptr) {
            // The task holds the table, which its command is part of.
            workers->spawn([table, command, request = std::move(request), respond]() mutable {
                command->run(request, respond);
            });
            return true;
        }
        command->run(request, respond);
        return true;
    };
}

} // namespace orvix
