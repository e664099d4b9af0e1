#include "orvix/platform/linux/sandbox.hpp"

#include "orvix/platform/linux/owned.hpp"

#include <glib.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvix::platform::linux_desktop {
namespace {

// Where the engine looks for them: it was built with these paths.
constexpr const char* kBubblewrap = "/usr/bin/bwrap";
constexpr const char* kDbusProxy = "/usr/bin/xdg-dbus-proxy";

// Asked of a child: a namespace is made for the calling process only, and a process with
// threads (this one) is refused one. The child does nothing else before it ends.
bool user_namespaces_work() {
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        _exit(unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

SandboxNeeds sandbox_needs() {
    SandboxNeeds needs;
    needs.bubblewrap = access(kBubblewrap, X_OK) == 0;
    needs.dbus_proxy = access(kDbusProxy, X_OK) == 0;
    needs.user_namespaces = needs.bubblewrap && needs.dbus_proxy && user_namespaces_work();
    return needs;
}

std::optional<std::string> no_sandbox_line(const SandboxNeeds& needs) {
    const char* why = !needs.bubblewrap        ? "bubblewrap (bwrap) is not installed"
                      : !needs.dbus_proxy      ? "xdg-dbus-proxy is not installed"
                      : !needs.user_namespaces ? "this system gives no user namespaces"
                                               : nullptr;
    if (why == nullptr) {
        return std::nullopt;
    }
    return std::string("orvix: the web process runs without its sandbox: ") + why + "\n";
}

void leave_out_missing_accessibility_bus() {
    if (g_getenv("AT_SPI_BUS_ADDRESS") != nullptr ||
        g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        return;
    }
    const String bus(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
    if (!g_file_test(bus.get(), G_FILE_TEST_EXISTS)) {
        g_setenv("WEBKIT_A11Y_BUS_ADDRESS", "", FALSE);
    }
}

} // namespace orvix::platform::linux_desktop
