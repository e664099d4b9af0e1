/*
 * Answers the commands that open a URL or path and that reveal items in the file manager.
 * Arguments are read and checked on the calling thread, where a bad one is answered at once; the
 * work itself is spawned on the runtime and answers from there. The three commands share one
 * constant Setup, and the two open commands derive their scope from the request's grants inside
 * the task.
 */
#include "orvix/groups/opener.hpp"

#include "orvix/args.hpp"
#include "orvix/bridge/command_table.hpp"
#include "orvix/opener/open.hpp"
#include "orvix/opener/reveal.hpp"

#include <memory>

namespace orvix::opener {
namespace {

// The first two members are references, so the permission set and the runtime must outlive the
// handler and the tasks it has spawned.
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

Result<OpenArgs> open_args(const Request& request, std::string_view target_key) {
    auto target = string_arg(request, target_key);
    if (!target) {
        return tl::unexpected(target.error());
    }
    // An absent program is no error: `with` is then an empty optional and is passed on as such.
    auto with = optional_string_arg(request, "with");
    if (!with) {
        return tl::unexpected(with.error());
    }
    return OpenArgs{*std::move(target), *std::move(with)};
}

} // namespace

Handler group(const PermissionSet& permissions, Runtime& runtime, KnownDirectories directories,
              Settings settings, Desktop desktop) {
    // Held by shared pointer: the command lambdas and the running tasks each keep a share, so a
    // task can finish after the handler is gone.
    const auto setup = std::make_shared<const Setup>(
        Setup{permissions, runtime, std::move(directories), settings, desktop});
    return command_table({
        {"open_url",
         [setup](Request& request, const Responder& respond) {
             auto args = open_args(request, "url");
             if (!args) {
                 respond(failure(args.error().message));
                 return;
             }
             // The task may run after this call has returned, so it takes copies of the grants and
             // the responder and owns the arguments; it must not refer to the request.
             setup->runtime.spawn([setup, grants = request.grants, args = *std::move(args),
                                   respond] {
                 respond(
                     reply(open_url(setup->scope(grants), args.target, args.with, setup->desktop)));
             });
         }},
        {"open_path",
         [setup](Request& request, const Responder& respond) {
             auto args = open_args(request, "path");
             if (!args) {
                 respond(failure(args.error().message));
                 return;
             }
             setup->runtime.spawn([setup, grants = request.grants, args = *std::move(args),
                                   respond] {
                 respond(
                     reply(open_path(setup->scope(grants), args.target, args.with, setup->desktop,
                                     setup->settings.require_literal_leading_dot)));
             });
         }},
        {"reveal_item_in_dir",
         [setup](Request& request, const Responder& respond) {
             auto paths = strings_arg(request, "paths");
             if (!paths) {
                 respond(failure(paths.error().message));
                 return;
             }
             // As above, the paths are moved into the task, since the local result ends with this
             // call.
             setup->runtime.spawn([setup, paths = *std::move(paths), respond] {
                 respond(reply(reveal(paths, setup->desktop)));
             });
         }},
    });
}

} // namespace orvix::opener
