#include "orvix/opener/open.hpp"

#include "orvix/platform/applications.hpp"

namespace orvix::opener {
namespace {

// Where the launcher takes no program name, a named program is an installed desktop
// application, never just any executable on PATH.
Result<void> launch(std::string_view target, const std::optional<std::string>& with,
                    Desktop desktop) {
    if (desktop == Desktop::freedesktop && names_program(with)) {
        return platform::open_with_application(*with, target);
    }
    return spawn_detached(launch_command(target, with, desktop));
}

} // namespace

Result<void> open_url(const OpenerScope& scope, std::string_view url,
                      const std::optional<std::string>& with, Desktop desktop) {
    return check_url(scope, url, with).and_then([&] { return launch(url, with, desktop); });
}

Result<void> open_path(const OpenerScope& scope, std::string_view path,
                       const std::optional<std::string>& with, Desktop desktop,
                       bool literal_leading_dot) {
    return check_path(scope, path, with, literal_leading_dot)
        .and_then([&](const std::string& resolved) { return launch(resolved, with, desktop); });
}

} // namespace orvix::opener
