#include "orvix/platform/linux/start_checks.hpp"

namespace orvix::platform::linux_desktop {

StartChecks::StartChecks(std::string data_folder)
    // Where no thread can be had, the check runs when its answer is asked for.
    : room_(
          std::async(std::launch::async | std::launch::deferred, [folder = std::move(data_folder)] {
              const Room room = room_in(folder);
              keep_stored_data(folder, room);
              return room;
          })) {}

Room StartChecks::room() {
    return room_.get();
}

} // namespace orvix::platform::linux_desktop
