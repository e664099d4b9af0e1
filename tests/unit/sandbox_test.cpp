#include "orvix/platform/linux/sandbox.hpp"

#include <gtest/gtest.h>

// Whether the web process gets its sandbox, and the line that says why not.

namespace orvix::platform::linux_desktop {
namespace {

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

} // namespace
} // namespace orvix::platform::linux_desktop
