#pragma once

// The proof, before the engine starts its first web process, that the web process's sandbox
// will come up as the engine sets it up. Where namespaces are given but mounting in them is
// not (a container that masks parts of /proc, a system that restricts what an unprivileged
// namespace may do), or the accessibility bus the engine would hand the sandbox is gone, the
// engine's launch of its web process fails and takes the app with it. The proof runs on a
// thread begun before the toolkit starts; its answer is waited for only where the engine is
// about to need it.

#include "orvix/platform/linux/sandbox.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace orvix::platform::linux_desktop {

struct SandboxProof {
    SandboxNeeds needs;
    // What bubblewrap said when it could not set the sandbox up, first line; none when it came up.
    std::optional<std::string> refusal;
    // The accessibility bus's address when the folder of its socket is not there.
    std::optional<std::string> gone_accessibility_bus;
};

// The folder of the socket a bus address names ("unix:path=/run/user/0/at-spi/bus,guid=…" →
// "/run/user/0/at-spi"); none for an address that names no socket path.
std::optional<std::string> socket_folder(std::string_view address);

// The lines, for standard error, that say what the web process runs without and why; empty
// when it runs with everything.
std::string sandbox_proof_lines(const SandboxProof& proof);

// Points the engine, and the toolkit, at an accessibility bus that is not there, in an empty
// folder of the app's own: the engine hands the sandbox that folder instead of the one that
// is gone, and runs without the bus. An empty address is taken for none given and does not
// stop the engine from asking the session bus for the stale one.
void point_at_no_accessibility_bus();

// Proves on a thread of its own from construction; answer() waits for it, once.
class SandboxProver {
  public:
    SandboxProver();
    SandboxProver(const SandboxProver&) = delete;
    SandboxProver& operator=(const SandboxProver&) = delete;
    ~SandboxProver();
    SandboxProof answer();

  private:
    SandboxProof proof_;
    std::thread thread_;
};

} // namespace orvix::platform::linux_desktop
