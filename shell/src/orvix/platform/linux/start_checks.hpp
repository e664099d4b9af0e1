#pragma once

// What the system is asked before the web context is made: the data folder's room (and the
// stored data kept or put back accordingly) and what the web process's sandbox needs. Neither
// touches the toolkit, and together they cost a few milliseconds (the sandbox's probe forks a
// process that has the engine's libraries mapped), so they run on a thread of their own while
// the toolkit opens, off the way to the first frame.

#include "orvix/platform/linux/sandbox.hpp"
#include "orvix/platform/linux/stored_data.hpp"

#include <future>
#include <string>

namespace orvix::platform::linux_desktop {

struct StartFindings {
    Room room = Room::enough;
    SandboxNeeds sandbox;
};

// Asks both for `data_folder` (a path, since the environment is not read off the main thread).
class StartChecks {
  public:
    explicit StartChecks(std::string data_folder);
    // Waits for both, once.
    StartFindings findings();

  private:
    std::future<StartFindings> findings_;
};

} // namespace orvix::platform::linux_desktop
