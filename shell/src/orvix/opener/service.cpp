/*
 * Describes the opener to the shell: the scripts it adds to pages, and an init function that turns
 * the host's configuration, permissions and known directories into the command handler.
 */
#include "orvix/opener/service.hpp"

#include "orvix/opener/group.hpp"
#include "orvix/opener/settings.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/scripts/embedded.hpp"

namespace orvix::opener {

Service service(bool intercept_links) {
    Service opener;
    opener.name = "opener";
    if (intercept_links) {
        opener.scripts.emplace_back(scripts::opener_links);
    }
    opener.global_scripts.emplace_back(scripts::opener_global);
    // Captures nothing, so it depends only on the host it is given, not on this function's locals.
    // Settings that cannot be read end it before a handler is built.
    opener.init = [](const ServiceHost& host) -> Result<Handler> {
        auto settings = read_settings(host.context.config);
        if (!settings) {
            return tl::unexpected(settings.error());
        }
        const Desktop desktop =
            platform::os_name() == "macos" ? Desktop::apple : Desktop::freedesktop;
        return group(*host.context.permissions, host.runtime,
                     platform::known_directories(host.context.config.identifier), *settings,
                     desktop);
    };
    return opener;
}

} // namespace orvix::opener
