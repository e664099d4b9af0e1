#pragma once

// The web process's sandbox: the engine starts it under bubblewrap, in namespaces of its own,
// seeing none of the user's files (the data folder is the network process's). It needs
// bubblewrap, the D-Bus proxy the engine puts between the sandbox and the buses, and user
// namespaces; where one is missing the web process would not start at all, so the shell runs
// it unsandboxed and says why, once.

#include <optional>
#include <string>

namespace orvix::platform::linux_desktop {

struct SandboxNeeds {
    bool bubblewrap = false;
    bool dbus_proxy = false;
    bool user_namespaces = false;
};

// What this system has of it.
SandboxNeeds sandbox_needs();

// Nothing when the sandbox can run; otherwise the one line, for standard error, that says
// why the web process runs without it.
std::optional<std::string> no_sandbox_line(const SandboxNeeds& needs);

// Without a session bus there is no accessibility bus either; the engine would still point
// the sandboxed web process at a proxy of one, which complains on standard error that it is
// not there. Told there is none, the engine leaves it out. An address the environment gives
// is kept.
void leave_out_missing_accessibility_bus();

} // namespace orvix::platform::linux_desktop
