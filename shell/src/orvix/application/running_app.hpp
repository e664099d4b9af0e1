#pragma once

#include "orvix/running_app.hpp"

namespace orvix {

class Shell;

// The app's view of the running shell (orvix/running_app.hpp). It outlives the shell: a thread
// of the app's may still emit as the run ends, so the handle is kept until the process ends,
// and once the shell has let it go its calls do nothing (or fail with "the app has ended").
RunningApp& make_running_app(Shell& shell);
// The shell is going: the handle stops reaching it. Main thread.
void let_go(RunningApp& app);

} // namespace orvix
