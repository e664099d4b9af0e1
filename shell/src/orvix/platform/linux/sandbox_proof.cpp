/*
 * Checks on a thread of its own whether the web process can have its sandbox and its accessibility
 * bus. SandboxProver's constructor starts the thread, which asks in turn for the sandbox needs, a
 * trial run of bubblewrap and the folder of the accessibility bus's socket, stopping at the first
 * trouble found. answer() joins the thread and hands back the finished proof, which
 * sandbox_proof_lines turns into text. point_at_no_accessibility_bus changes environment
 * variables, one of which the thread reads, so it belongs after answer().
 */
#include "orvix/platform/linux/sandbox_proof.hpp"

#include "orvix/platform/linux/owned.hpp"

#include <cerrno>
#include <fcntl.h>
#include <gio/gio.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvix::platform::linux_desktop {
namespace {

// bubblewrap as the engine runs it for the web process: every namespace it can have, the
// system read-only, and fresh proc, dev and tmp mounts; what fails there fails the engine's.
std::optional<std::string> bubblewrap_refusal() {
    // The command run inside does nothing itself, so an exit status of 0 means that bubblewrap got
    // through the whole setup.
    const char* argv[] = {"/usr/bin/bwrap",
                          "--die-with-parent",
                          "--unshare-all",
                          "--ro-bind",
                          "/",
                          "/",
                          "--proc",
                          "/proc",
                          "--dev",
                          "/dev",
                          "--tmpfs",
                          "/tmp",
                          "--",
                          "/usr/bin/true",
                          nullptr};
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        return std::nullopt; // nothing to tell: the engine may still manage
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before the loop: while it is open, read() never
    // reports the end of the pipe. This holds for a failed spawn too, where the loop then ends at
    // once.
    close(pipe_ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        // Past the limit the pipe is still drained but no longer stored, so a talkative child
        // cannot block on a full pipe. The check comes before the append: 4095 bytes held plus a
        // full buffer of 512 gives 4607 at most.
        if (said.size() < 4096) {
            said.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(pipe_ends[0]);
    if (spawned != 0) {
        return "bubblewrap could not be started";
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return std::nullopt;
    }
    // Without a newline find() gives npos, and substr keeps the whole text.
    said = said.substr(0, said.find('\n'));
    return said.empty() ? std::string("bubblewrap failed") : said;
}

// The address the engine would take for the accessibility bus: the environment's, else the
// running bus launcher's answer (one that is not running is started for the engine anew,
// with a folder of its own, so it is not asked to start here).
std::optional<std::string> accessibility_bus_address() {
    if (const char* address = g_getenv("AT_SPI_BUS_ADDRESS"); address != nullptr) {
        return std::string(address);
    }
    // Stops here because GIO would otherwise look for a session bus by other means, and may launch
    // one.
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        return std::nullopt;
    }
    GError* failure = nullptr;
    const Ref<GDBusConnection> bus =
        Ref<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure));
    ErrorPtr ignored(failure);
    if (!bus) {
        return std::nullopt;
    }
    constexpr int kTimeout = 1000; // ms: a bus that does not answer gives no address
    const Owned<GVariant, g_variant_unref> reply(g_dbus_connection_call_sync(
        bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeout, nullptr, &failure));
    ignored.reset(failure);
    if (!reply) {
        return std::nullopt;
    }
    const char* address = nullptr;
    // "&s" borrows the text from the reply, so it is copied into a string before the reply is
    // released.
    g_variant_get(reply.get(), "(&s)", &address);
    return std::string(address);
}

bool is_folder(const std::string& path) {
    struct stat about {};
    // stat() follows symbolic links, so a link to a folder counts as one; any failure of the call
    // counts as no folder.
    return stat(path.c_str(), &about) == 0 && S_ISDIR(about.st_mode);
}

} // namespace

std::optional<std::string> socket_folder(std::string_view address) {
    constexpr std::string_view kPath = "unix:path=";
    if (!address.starts_with(kPath)) {
        return std::nullopt;
    }
    address.remove_prefix(kPath.size());
    // A comma ends the path and a semicolon starts an alternative address, so only the first
    // address is looked at.
    address = address.substr(0, address.find_first_of(",;"));
    const auto slash = address.rfind('/');
    // A socket directly under the root, as in "unix:path=/bus", has its slash at 0 and gives none.
    if (slash == std::string_view::npos || slash == 0) {
        return std::nullopt;
    }
    return std::string(address.substr(0, slash));
}

std::string sandbox_proof_lines(const SandboxProof& proof) {
    if (const auto line = no_sandbox_line(proof.needs)) {
        return *line;
    }
    if (proof.refusal) {
        return "orvix: the web process runs without its sandbox: bubblewrap cannot set it up "
               "here (" +
               *proof.refusal + ")\n";
    }
    if (proof.gone_accessibility_bus) {
        return "orvix: the web process runs without the accessibility bus: its socket's folder "
               "is gone (" +
               *proof.gone_accessibility_bus + ")\n";
    }
    return {};
}

void point_at_no_accessibility_bus() {
    const String folder(
        g_build_filename(g_get_user_runtime_dir(), "orvix-no-accessibility-bus", nullptr));
    g_mkdir_with_parents(folder.get(), 0700);
    const std::string address = std::string("unix:path=") + folder.get() + "/bus";
    g_setenv("WEBKIT_A11Y_BUS_ADDRESS", address.c_str(), TRUE);
    g_setenv("AT_SPI_BUS_ADDRESS", address.c_str(), TRUE);
}

// proof_ is declared before thread_, so it is already built when the thread starts to write to it.
SandboxProver::SandboxProver()
    : thread_([this] {
          proof_.needs = sandbox_needs();
          if (no_sandbox_line(proof_.needs)) {
              return;
          }
          proof_.refusal = bubblewrap_refusal();
          if (proof_.refusal) {
              return;
          }
          if (const auto address = accessibility_bus_address()) {
              if (const auto folder = socket_folder(*address); folder && !is_folder(*folder)) {
                  proof_.gone_accessibility_bus = *address;
              }
          }
      }) {}

SandboxProver::~SandboxProver() {
    // Destroying a std::thread that is still joinable ends the program, and the thread writes into
    // this object until it is done.
    if (thread_.joinable()) {
        thread_.join();
    }
}

SandboxProof SandboxProver::answer() {
    // The join makes the thread's writes visible here, so proof_ needs no lock; a later call skips
    // it and returns the same proof.
    if (thread_.joinable()) {
        thread_.join();
    }
    return proof_;
}

} // namespace orvix::platform::linux_desktop
