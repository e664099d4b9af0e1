/*
 * Builds the opener's command table and carries each call from its request to its reply. Arguments
 * are read at once on the calling thread, where a bad one is answered immediately; the work then
 * goes to the runtime's workers, which send the reply. The handlers share one constant Setup, and
 * for the two open commands the scope is worked out anew from the grants of each call.
 */
#include "orvix/opener/group.hpp"

#include "orvix/args.hpp"
#include "orvix/commands.hpp"
#include "orvix/opener/open.hpp"
#include "orvix/opener/reveal.hpp"

#include <memory>

namespace orvix::opener {
namespace {

// Held through a shared_ptr by the handlers and by each spawned task, so it lasts as long as the
// last of them. The two references are not owned.
struct Setup {
    const PermissionSet& permissions;
    Runtime& runtime;
    KnownDirectories directories;
    Settings settings;
    Desktop desktop;

    // Reads the file system (base directories are resolved), so it runs on a worker.
    OpenerScope scope(const std::vector<Grant>& grants) const {
        return read_scope(lookup_scope(permissions, grants, "opener"), directories);
    }
};

Reply reply(const Result<void>& result) {
    return result ? success(nullptr) : failure(result.error().message);
}

// The URL or path and the optional program of an open command.
struct OpenArgs {
    std::string target;
    std::optional<std::string> with;
};

// The target is read first, so when both arguments are bad its error is the one reported.
Result<OpenArgs> open_args(const Request& request, std::string_view target_key) {
    auto target = string_arg(request, target_key);
    if (!target) {
        return tl::unexpected(target.error());
    }
    auto with = optional_string_arg(request, "with");
    if (!with) {
        return tl::unexpected(with.error());
    }
    return OpenArgs{*std::move(target), *std::move(with)};
}

// An open command: its target under `target_key` and its program read here, then `open`
// given the scope and them on a worker, its result the reply.
template <typename Open>
auto opening(std::shared_ptr<const Setup> setup, std::string_view target_key, Open open) {
    // `target_key` is kept as a view for the handler's whole life, so it must name lasting text,
    // as the string literals passed below do.
    return
        [setup = std::move(setup), target_key, open](Request& request, const Responder& respond) {
            auto args = open_args(request, target_key);
            if (!args) {
                respond(failure(args.error().message));
                return;
            }
            // The task owns copies of all it needs from the request, since `request` is only a
            // reference and the task may run after this handler has returned. `setup` is captured
            // too, which keeps the settings alive until the reply is sent.
            setup->runtime.spawn(
                [setup, open, grants = request.grants, args = *std::move(args), respond] {
                    respond(reply(open(*setup, setup->scope(grants), args)));
                });
        };
}

} // namespace

Handler group(const PermissionSet& permissions, Runtime& runtime, KnownDirectories directories,
              Settings settings, Desktop desktop) {
    const auto setup = std::make_shared<const Setup>(
        Setup{permissions, runtime, std::move(directories), settings, desktop});
    return command_table({
        {"open_url",
         opening(setup, "url",
                 [](const Setup& opener, const OpenerScope& scope, const OpenArgs& args) {
                     return open_url(scope, args.target, args.with, opener.desktop);
                 })},
        {"open_path",
         opening(setup, "path",
                 [](const Setup& opener, const OpenerScope& scope, const OpenArgs& args) {
                     return open_path(scope, args.target, args.with, opener.desktop,
                                      opener.settings.require_literal_leading_dot);
                 })},
        {"reveal_item_in_dir",
         [setup](Request& request, const Responder& respond) {
             auto paths = strings_arg(request, "paths");
             if (!paths) {
                 respond(failure(paths.error().message));
                 return;
             }
             // The paths are moved into the task for the same reason: nothing in it refers back to
             // the request.
             setup->runtime.spawn([setup, paths = *std::move(paths), respond] {
                 respond(reply(reveal(paths, setup->desktop)));
             });
         }},
    });
}

} // namespace orvix::opener
