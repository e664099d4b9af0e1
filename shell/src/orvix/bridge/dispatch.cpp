#include "orvix/bridge/dispatch.hpp"

namespace orvix {
namespace {

constexpr std::string_view kGroupPrefix = "plugin:";
constexpr std::string_view kChannelFetch = "plugin:__ORVIX_CHANNEL__|fetch";

} // namespace

void dispatch(const PermissionSet& acl, const HandlerMap& groups, const Handler& app,
              Request request, const Responder& respond) {
    const std::string full = request.command;
    const bool group_command = full.starts_with(kGroupPrefix);
    // A page of another origin than the app's own reaches only what the permission set grants
    // that origin: the app's own commands too, though it has no manifest for them.
    const bool remote = request.remote_url.has_value();

    if (remote || ((group_command || acl.has_app_manifest) && full != kChannelFetch)) {
        std::optional<std::string_view> remote_url;
        if (request.remote_url) {
            remote_url = *request.remote_url;
        }
        request.grants =
            check_access(acl, AccessRequest{full, request.window, request.webview, remote_url});
        if (request.grants.empty()) {
            respond(failure("Command " + full + " not allowed by ACL"));
            return;
        }
    }

    if (!group_command) {
        if (!app || !app(request, respond)) {
            respond(failure("Command " + full + " not found"));
        }
        return;
    }

    // "plugin:" + group + "|" + command; pieces after a second bar are ignored.
    const std::string_view rest = std::string_view(full).substr(kGroupPrefix.size());
    const std::size_t bar = rest.find('|');
    const std::string_view group_name = rest.substr(0, bar);
    std::string_view command;
    if (bar != std::string_view::npos) {
        command = rest.substr(bar + 1);
        command = command.substr(0, command.find('|'));
    }

    const auto group = groups.find(group_name);
    if (group == groups.end() || !group->second) {
        respond(failure("plugin " + std::string(group_name) + " not found"));
        return;
    }
    request.command = command;
    if (!group->second(request, respond)) {
        respond(failure("Command " + std::string(command) + " not found"));
    }
}

} // namespace orvix
