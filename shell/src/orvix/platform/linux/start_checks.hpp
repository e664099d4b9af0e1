#pragma once

// What the system is asked before the web context is made: the data folder's room, and the
// stored data kept or put back accordingly. It touches no toolkit, so it runs on a thread of
// its own while the toolkit opens, off the way to the first frame.

#include "orvix/platform/linux/stored_data.hpp"

#include <future>
#include <string>

namespace orvix::platform::linux_desktop {

// Asks for `data_folder` (a path, since the environment is not read off the main thread).
class StartChecks {
  public:
    explicit StartChecks(std::string data_folder);
    // Waits for the answer, once.
    Room room();

  private:
    std::future<Room> room_;
};

} // namespace orvix::platform::linux_desktop
