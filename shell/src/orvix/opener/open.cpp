#include "orvix/opener/open.hpp"

namespace orvix::opener {

Result<void> open_url(const OpenerScope& scope, std::string_view url,
                      const std::optional<std::string>& with, Desktop desktop) {
    return check_url(scope, url, with).and_then([&] {
        return spawn_detached(launch_command(url, with, desktop));
    });
}

Result<void> open_path(const OpenerScope& scope, std::string_view path,
                       const std::optional<std::string>& with, Desktop desktop,
                       bool literal_leading_dot) {
    return check_path(scope, path, with, literal_leading_dot)
        .and_then([&](const std::string& resolved) {
            return spawn_detached(launch_command(resolved, with, desktop));
        });
}

} // namespace orvix::opener
