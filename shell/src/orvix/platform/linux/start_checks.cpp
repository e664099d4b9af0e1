#include "orvix/platform/linux/start_checks.hpp"

namespace orvix::platform::linux_desktop {

StartChecks::StartChecks(std::string data_folder)
    // Where no thread can be had, the checks run when their findings are asked for.
    : findings_(
          std::async(std::launch::async | std::launch::deferred, [folder = std::move(data_folder)] {
              StartFindings found;
              found.room = room_in(folder);
              keep_stored_data(folder, found.room);
              found.sandbox = sandbox_needs();
              return found;
          })) {}

StartFindings StartChecks::findings() {
    return findings_.get();
}

} // namespace orvix::platform::linux_desktop
