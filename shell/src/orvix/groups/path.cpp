/*
 * Works on slash-separated paths as text and answers the path commands of the page. The path
 * functions do not touch the file system: links are not followed and nothing has to exist. join,
 * resolve and resolve_directory build a raw text first and leave the cleaning to normalize.
 * path_group looks the command up in a table of functions that read the arguments, call a path
 * function and wrap the result as JSON, all before the handler returns.
 */
#include "orvix/groups/path.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace orvix {

namespace path {

// Trailing slashes are ignored: "/a/b.txt//" with ext ".txt" is cut to "/a/b.txt", then to
// "b.txt", and gives "b".
std::string basename(std::string_view path, std::string_view ext) {
    if (path.empty()) {
        return {};
    }
    const std::size_t last = path.find_last_not_of('/');
    // Nothing but slashes is the root.
    if (last == std::string_view::npos) {
        return "/";
    }
    std::string_view name = path.substr(0, last + 1);
    name = name.substr(name.rfind('/') + 1); // npos + 1 is 0: no slash, the whole text
    // A name equal to the extension is kept whole, so ".txt" with ext ".txt" does not become
    // empty.
    if (!ext.empty() && name != ext && name.ends_with(ext)) {
        name.remove_suffix(ext.size());
    }
    return std::string(name);
}

// Skips trailing slashes, then the last name, then the run of slashes before it. For "/a//b/" last
// is 4, slash is 3 and head is 1, which gives "/a".
std::string dirname(std::string_view path) {
    const std::size_t last = path.find_last_not_of('/');
    if (last == std::string_view::npos) {
        return path.empty() ? "." : "/";
    }
    const std::size_t slash = path.rfind('/', last);
    if (slash == std::string_view::npos) {
        return ".";
    }
    const std::size_t head = path.find_last_not_of('/', slash);
    // Just slashes before the name, as in "/a": the parent is the root.
    return head == std::string_view::npos ? "/" : std::string(path.substr(0, head + 1));
}

std::string extname(std::string_view path) {
    const std::string name = basename(path);
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".bashrc" has none, while "a.tar.gz"
    // gives ".gz". The name ".." needs its own test because its last dot is at 1.
    if (name == "." || name == ".." || dot == std::string::npos || dot == 0) {
        return {};
    }
    return name.substr(dot);
}

bool is_absolute(std::string_view path) {
    return path.starts_with('/');
}

// Resolves "." and ".." by text alone: "/a/./b/../c/" leaves the segments a and c and gives
// "/a/c/", while "../a/../.." gives "../..". The segments are views into the argument.
std::string normalize(std::string_view path) {
    if (path.empty()) {
        return ".";
    }
    const bool absolute = path.front() == '/';
    std::vector<std::string_view> segments;
    for (std::size_t from = 0; from <= path.size();) {
        // Without a further slash the segment runs to the end; from then passes the size and the
        // loop stops.
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string_view segment = path.substr(from, to - from);
        from = to + 1;
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (segment != "..") {
            // A kept ".." cannot be cancelled by the next one, since both climb.
            segments.push_back(segment);
        } else if (!segments.empty() && segments.back() != "..") {
            segments.pop_back();
        } else if (!absolute) {
            segments.push_back(segment); // above the start of a relative path; at the root, none
        }
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < segments.size(); ++i) {
        result.append(i == 0 ? "" : "/").append(segments[i]);
    }
    // Everything cancelled out, as in "a/..": the current directory is meant.
    if (result.empty()) {
        result = ".";
    }
    // A trailing slash in the input survives, so "a/" stays "a/"; callers that do not want it
    // strip it themselves. The root already ends in one.
    if (path.back() == '/' && result != "/") {
        result += '/';
    }
    return result;
}

std::string join(std::span<const std::string> paths) {
    std::string joined;
    for (const std::string& path : paths) {
        // Skipping empty parts matters at the front: an empty first part would otherwise add a
        // slash and make the path absolute. A later absolute part does not restart the path: "/a"
        // and "/b" give "/a/b".
        if (!path.empty()) {
            joined.append(joined.empty() ? "" : "/").append(path);
        }
    }
    return normalize(joined);
}

// Reads from the right and stops at the first absolute part: for "/a", "/c", "d" combined becomes
// "d/", then "/c/d/", and "/a" is not looked at. The result is "/c/d". The working directory goes
// in front when no part is absolute.
std::string resolve(std::span<const std::string> paths, std::string_view cwd) {
    std::string combined;
    bool absolute = false;
    for (auto it = paths.rbegin(); it != paths.rend() && !absolute; ++it) {
        if (!it->empty()) {
            combined = *it + "/" + combined;
            absolute = is_absolute(*it);
        }
    }
    if (!absolute) {
        combined = std::string(cwd) + "/" + combined;
    }
    std::string result = normalize(combined);
    // The building above leaves a slash at the end; it goes, except for the root itself.
    if (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

namespace {

// One row of the name table. The member pointer names a field of KnownDirectories, so the table
// can be constant while the paths are supplied at run time.
struct Directory {
    std::string_view name;
    std::string KnownDirectories::*base;
    bool app = false;            // the app's own: <base>/<identifier>
    std::string_view below = {}; // a folder below that
};

// The size must equal the number of rows: a larger one would add rows with an empty name and a
// null member pointer, which a lookup of "" would find and follow.
constexpr std::array<Directory, 21> kDirectories{{
    {"home", &KnownDirectories::home},
    {"data", &KnownDirectories::data},
    {"localData", &KnownDirectories::local_data},
    {"cache", &KnownDirectories::cache},
    {"config", &KnownDirectories::config},
    {"runtime", &KnownDirectories::runtime},
    {"temp", &KnownDirectories::temp},
    {"audio", &KnownDirectories::audio},
    {"desktop", &KnownDirectories::desktop},
    {"document", &KnownDirectories::document},
    {"download", &KnownDirectories::download},
    {"picture", &KnownDirectories::picture},
    {"public", &KnownDirectories::public_share},
    {"template", &KnownDirectories::templates},
    {"video", &KnownDirectories::video},
    {"resource", &KnownDirectories::resource},
    {"appData", &KnownDirectories::data, true},
    {"appLocalData", &KnownDirectories::local_data, true},
    {"appCache", &KnownDirectories::cache, true},
    {"appConfig", &KnownDirectories::config, true},
    {"appLog", &KnownDirectories::local_data, true, "logs"},
}};

} // namespace

// Finds the row by its exact name, then joins base, identifier, subfolder and path. With
// local_data "/home/u/.local/share" and identifier "com.example.app", "appLog" and "a.txt" give
// "/home/u/.local/share/com.example.app/logs/a.txt".
Result<std::string> resolve_directory(const KnownDirectories& directories,
                                      std::string_view directory, std::string_view path) {
    const auto entry = std::ranges::find(kDirectories, directory, &Directory::name);
    if (entry == kDirectories.end()) {
        return fail("unknown directory `" + std::string(directory) + "`");
    }
    const std::string& base = directories.*(entry->base);
    // An empty text stands for an unknown directory. Without this check join would skip it and
    // return a relative path as if it were the answer.
    if (base.empty() || (entry->app && directories.identifier.empty())) {
        return fail("the " + std::string(directory) + " directory is not known on this system");
    }
    std::vector<std::string> parts{base};
    if (entry->app) {
        parts.push_back(directories.identifier);
        // Empty for most app rows, and join drops it; the same holds for an empty path below.
        parts.emplace_back(entry->below);
    }
    parts.emplace_back(path);
    std::string result = join(parts);
    if (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

} // namespace path

namespace {

using Command = Result<nlohmann::json> (*)(const KnownDirectories&, const Request&);

// Brings results of different types to the one type the command table needs; an error passes
// through unchanged.
template <typename T> Result<nlohmann::json> to_json(Result<T> result) {
    if (!result) {
        return tl::unexpected(std::move(result.error()));
    }
    return nlohmann::json(*std::move(result));
}

Result<nlohmann::json> with_path(const Request& request,
                                 std::string (*operation)(std::string_view)) {
    // map runs the operation on a present argument and otherwise hands the argument's error on.
    return to_json(string_arg(request, "path").map([operation](const std::string& path) {
        return operation(path);
    }));
}

// The lambdas capture nothing, so that they convert to plain function pointers; what they need
// comes in as parameters.
const std::array<std::pair<std::string_view, Command>, 8> kCommands{{
    {"basename",
     [](const KnownDirectories&, const Request& request) {
         auto path = string_arg(request, "path");
         if (!path) {
             // The path failed here, so this just carries its error over to the JSON result type.
             return to_json(std::move(path));
         }
         return to_json(optional_string_arg(request, "ext").map([&](const auto& ext) {
             return path::basename(*path, ext.value_or(""));
         }));
     }},
    {"dirname", [](const KnownDirectories&,
                   const Request& request) { return with_path(request, path::dirname); }},
    {"extname", [](const KnownDirectories&,
                   const Request& request) { return with_path(request, path::extname); }},
    {"is_absolute",
     [](const KnownDirectories&, const Request& request) {
         return to_json(string_arg(request, "path").map([](const std::string& path) {
             return path::is_absolute(path);
         }));
     }},
    {"join",
     [](const KnownDirectories&, const Request& request) {
         return to_json(
             strings_arg(request, "paths").map([](const std::vector<std::string>& paths) {
                 return path::join(paths);
             }));
     }},
    {"normalize", [](const KnownDirectories&,
                     const Request& request) { return with_path(request, path::normalize); }},
    {"resolve",
     [](const KnownDirectories& directories, const Request& request) {
         return to_json(
             strings_arg(request, "paths").map([&](const std::vector<std::string>& paths) {
                 return path::resolve(paths, directories.current);
             }));
     }},
    {"resolve_directory",
     [](const KnownDirectories& directories, const Request& request) {
         auto directory = string_arg(request, "directory");
         auto path = optional_string_arg(request, "path");
         if (!directory || !path) {
             // Both arguments have been read; if both failed, the directory's error is the one
             // reported. The type is spelled out because the lambda's returns must agree.
             return Result<nlohmann::json>(
                 tl::unexpected(!directory ? directory.error() : path.error()));
         }
         return to_json(path::resolve_directory(directories, *directory, path->value_or("")));
     }},
}};

} // namespace

Handler path_group(KnownDirectories directories) {
    // Copies of the handler share one constant set of directories.
    return [directories = std::make_shared<const KnownDirectories>(std::move(directories))](
               Request& request, const Responder& respond) {
        const auto command = std::ranges::find(kCommands, request.command,
                                               &std::pair<std::string_view, Command>::first);
        // Another group's command: no reply is sent.
        if (command == kCommands.end()) {
            return false;
        }
        auto result = command->second(*directories, request);
        respond(result ? success(*std::move(result)) : failure(std::move(result.error().message)));
        return true;
    };
}

} // namespace orvix
