#pragma once

#include "orvix/running_app.hpp"

#include <memory>

namespace orvix {

class Shell;

// The app's view of the running shell (orvix/running_app.hpp); it must not outlive the shell.
std::unique_ptr<RunningApp> make_running_app(Shell& shell);

} // namespace orvix
