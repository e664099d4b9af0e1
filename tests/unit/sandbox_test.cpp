/*
 * Checks three functions that turn what is known about the sandbox into text or a folder: the line
 * for a missing need, the folder of the accessibility bus's socket, and the lines for a whole
 * proof. The tests walk tables of inputs and expected results and start no process themselves.
 * Messages are compared whole, down to the final newline, so a change of wording has to be made
 * here too.
 */
#include "orvix/platform/linux/sandbox.hpp"
#include "orvix/platform/linux/sandbox_proof.hpp"

#include <gtest/gtest.h>

// Whether the web process gets its sandbox, and the line that says why not.

namespace orvix::platform::linux_desktop {
namespace {

// The needs are given in the order bubblewrap, proxy, user namespaces. With the three of them
// missing the line still names bubblewrap alone, so a user is told of one thing at a time.
TEST(Sandbox, RunsWhereEverythingItNeedsIsThereAndSaysWhatIsMissingFirst) {
    const std::string prefix = "orvix: the web process runs without its sandbox: ";
    const struct {
        SandboxNeeds needs;
        std::optional<std::string> line;
    } cases[] = {
        {{true, true, true}, std::nullopt},
        {{false, true, true}, prefix + "bubblewrap (bwrap) is not installed\n"},
        {{false, false, false}, prefix + "bubblewrap (bwrap) is not installed\n"},
        {{true, false, true}, prefix + "xdg-dbus-proxy is not installed\n"},
        {{true, true, false}, prefix + "this system gives no user namespaces\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(no_sandbox_line(c.needs), c.line)
            << c.needs.bubblewrap << c.needs.dbus_proxy << c.needs.user_namespaces;
    }
}

// The path ends at the comma, and the folder is what stands before its last slash. A socket
// directly under the root gives no folder, and neither does an abstract socket, which has no file.
TEST(SandboxProof, TheFolderOfTheAccessibilityBusSocket) {
    const struct {
        const char* address;
        std::optional<std::string> folder;
    } cases[] = {
        {"unix:path=/run/user/0/at-spi/bus_0,guid=ab", "/run/user/0/at-spi"},
        {"unix:path=/tmp/at-spi/bus", "/tmp/at-spi"},
        {"unix:path=/bus", std::nullopt},
        {"unix:abstract=/tmp/dbus-x,guid=ab", std::nullopt},
        {"tcp:host=localhost,port=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(socket_folder(c.address), c.folder) << c.address;
    }
}

// A proof holds the needs, bubblewrap's own error and the bus address. The third case sets both
// the error and an address, and gets the sandbox line alone.
TEST(SandboxProof, SaysWhatTheWebProcessRunsWithoutFirstWhatIsMissing) {
    const SandboxNeeds all{true, true, true};
    const struct {
        SandboxProof proof;
        std::string lines;
    } cases[] = {
        {{all, std::nullopt, std::nullopt}, ""},
        {{{true, true, false}, std::nullopt, std::nullopt},
         "orvix: the web process runs without its sandbox: this system gives no user "
         "namespaces\n"},
        {{all, "bwrap: Can't mount proc on /proc: Operation not permitted", "unix:path=/a/b"},
         "orvix: the web process runs without its sandbox: bubblewrap cannot set it up here "
         "(bwrap: Can't mount proc on /proc: Operation not permitted)\n"},
        {{all, std::nullopt, "unix:path=/gone/at-spi/bus_0"},
         "orvix: the web process runs without the accessibility bus: its socket's folder is "
         "gone (unix:path=/gone/at-spi/bus_0)\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sandbox_proof_lines(c.proof), c.lines);
    }
}

} // namespace
} // namespace orvix::platform::linux_desktop
