/*
 * Exposes the path functions as commands. Each operation reads its arguments from the request and
 * returns a JSON value or the first error; the wrapper in path_group turns that result into the
 * answer. The operations keep no state, and the known directories are shared read-only among them.
 */
#include "orvix/command_groups/path.hpp"

#include "orvix/args.hpp"
#include "orvix/commands.hpp"
#include "orvix/paths/paths.hpp"

#include <memory>
#include <vector>

namespace orvix {

namespace {

using Operation = Result<nlohmann::json> (*)(const KnownDirectories&, const Request&);

// Lets operations with different result types share one signature: a value is converted to JSON,
// an error is passed on unchanged.
template <typename T> Result<nlohmann::json> to_json(Result<T> result) {
    if (!result) {
        return tl::unexpected(std::move(result.error()));
    }
    return nlohmann::json(*std::move(result));
}

// For operations that take a path and return text. The operation runs only when the argument was
// read; otherwise map carries the error through.
Result<nlohmann::json> with_path(const Request& request,
                                 std::string (*operation)(std::string_view)) {
    return to_json(string_arg(request, "path").map([operation](const std::string& path) {
        return operation(path);
    }));
}

Result<nlohmann::json> basename(const KnownDirectories&, const Request& request) {
    auto path = string_arg(request, "path");
    if (!path) {
        // Holds an error here, so just that is passed on.
        return to_json(std::move(path));
    }
    // A missing extension counts as an empty one, while one that cannot be read fails the command.
    return to_json(optional_string_arg(request, "ext").map([&](const auto& ext) {
        return path::basename(*path, ext.value_or(""));
    }));
}

Result<nlohmann::json> dirname(const KnownDirectories&, const Request& request) {
    return with_path(request, path::dirname);
}

Result<nlohmann::json> extname(const KnownDirectories&, const Request& request) {
    return with_path(request, path::extname);
}

Result<nlohmann::json> is_absolute(const KnownDirectories&, const Request& request) {
    // Not through with_path, which takes operations that return text; this one answers a boolean.
    return to_json(string_arg(request, "path").map([](const std::string& path) {
        return path::is_absolute(path);
    }));
}

Result<nlohmann::json> join(const KnownDirectories&, const Request& request) {
    return to_json(strings_arg(request, "paths").map([](const std::vector<std::string>& paths) {
        return path::join(paths);
    }));
}

Result<nlohmann::json> normalize(const KnownDirectories&, const Request& request) {
    return with_path(request, path::normalize);
}

Result<nlohmann::json> resolve(const KnownDirectories& directories, const Request& request) {
    // The current directory is the one stored when the group was made, not looked up at each call.
    return to_json(strings_arg(request, "paths").map([&](const std::vector<std::string>& paths) {
        return path::resolve(paths, directories.current);
    }));
}

Result<nlohmann::json> resolve_directory(const KnownDirectories& directories,
                                         const Request& request) {
    auto directory = string_arg(request, "directory");
    if (!directory) {
        return tl::unexpected(directory.error());
    }
    auto path = optional_string_arg(request, "path");
    if (!path) {
        return tl::unexpected(path.error());
    }
    // Without a path the empty string is passed. This call can itself fail, and its error reaches
    // the page like an argument error.
    return to_json(path::resolve_directory(directories, *directory, path->value_or("")));
}

} // namespace

Handler path_group(KnownDirectories known) {
    // Shared, so the eight handlers hold one copy between them.
    const auto directories = std::make_shared<const KnownDirectories>(std::move(known));
    const auto command = [directories](Operation operation) {
        return [directories, operation](Request& request, const Responder& respond) {
            // Operations do not respond themselves; the single answer is given here.
            auto result = operation(*directories, request);
            respond(result ? success(*std::move(result))
                           : failure(std::move(result.error().message)));
        };
    };
    return command_table({
        {"basename", command(basename)},
        {"dirname", command(dirname)},
        {"extname", command(extname)},
        {"is_absolute", command(is_absolute)},
        {"join", command(join)},
        {"normalize", command(normalize)},
        {"resolve", command(resolve)},
        {"resolve_directory", command(resolve_directory)},
    });
}

} // namespace orvix
