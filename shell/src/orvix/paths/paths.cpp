/*
 * Treats paths as plain text, with normalize doing the real work: join and resolve only glue their
 * parts together with slashes and leave doubled slashes, "." and ".." to it, and resolve_directory
 * sends its parts through join. basename and dirname search for slashes from the end instead and
 * do not normalize; extname starts from what basename returns. The functions share no state, and
 * the only failures reported are those of resolve_directory.
 */
#include "orvix/paths/paths.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace orvix {

namespace path {

std::string basename(std::string_view path, std::string_view ext) {
    if (path.empty()) {
        return {};
    }
    const std::size_t last = path.find_last_not_of('/');
    if (last == std::string_view::npos) {
        return "/";
    }
    std::string_view name = path.substr(0, last + 1);
    name = name.substr(name.rfind('/') + 1); // npos + 1 is 0: no slash, the whole text
    // A name that is nothing but the suffix stays whole: "a/b.txt" with ".txt" gives "b", while
    // ".txt" with ".txt" stays ".txt".
    if (!ext.empty() && name != ext && name.ends_with(ext)) {
        name.remove_suffix(ext.size());
    }
    return std::string(name);
}

std::string dirname(std::string_view path) {
    const std::size_t last = path.find_last_not_of('/');
    if (last == std::string_view::npos) {
        return path.empty() ? "." : "/";
    }
    const std::size_t slash = path.rfind('/', last);
    if (slash == std::string_view::npos) {
        return ".";
    }
    // Skips the whole run of slashes before the last name: for "/a//b/" `slash` is 3 and `head` is
    // 1, which leaves "/a". For "/a" nothing but slashes is left of the name, so the root is the
    // answer.
    const std::size_t head = path.find_last_not_of('/', slash);
    return head == std::string_view::npos ? "/" : std::string(path.substr(0, head + 1));
}

std::string extname(std::string_view path) {
    const std::string name = basename(path);
    const std::size_t dot = name.rfind('.');
    // ".." needs its own test because its last dot is at 1, not 0. "a.tar.gz" gives ".gz", and
    // "a." gives ".".
    if (name == "." || name == ".." || dot == std::string::npos || dot == 0) {
        return {};
    }
    return name.substr(dot);
}

bool is_absolute(std::string_view path) {
    return path.starts_with('/');
}

std::string normalize(std::string_view path) {
    if (path.empty()) {
        return ".";
    }
    const bool absolute = path.front() == '/';
    std::vector<std::string_view> segments;
    // With no slash left, `to` becomes the text's length and `from` passes it, which ends the
    // loop. The segments are views into `path`, so nothing is copied until the result is built.
    for (std::size_t from = 0; from <= path.size();) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string_view segment = path.substr(from, to - from);
        from = to + 1;
        if (segment.empty() || segment == ".") {
            continue;
        }
        // A ".." takes back the segment before it, unless that is itself a ".." that had to be
        // kept: "a/../../b" becomes "../b", while "/../a" becomes "/a".
        if (segment != "..") {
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
    // A relative path that cancels itself out still needs a text: "a/.." gives ".", and "a/../"
    // gives "./".
    if (result.empty()) {
        result.push_back('.');
    }
    if (path.back() == '/' && result != "/") {
        result += '/';
    }
    return result;
}

// A later absolute path does not start afresh, unlike in resolve: "a" and "/b" give "a/b". Empty
// parts are skipped, so an empty first part does not turn a relative result into an absolute one.
std::string join(std::span<const std::string> paths) {
    std::string joined;
    for (const std::string& path : paths) {
        if (!path.empty()) {
            joined.append(joined.empty() ? "" : "/").append(path);
        }
    }
    return normalize(joined);
}

std::string resolve(std::span<const std::string> paths, std::string_view cwd) {
    // The last absolute path is where the result starts; without one, the working directory.
    // Built front to back, so the time is linear in the paths' length.
    std::size_t start = paths.size();
    // Stops with `start` one past the last absolute path, or at 0 when there is none. For "/a",
    // "b", "/c", "../d" it stops at 3; the step back below makes it 2, and "/c" with "../d" gives
    // "/d".
    while (start > 0 && !is_absolute(paths[start - 1])) {
        --start;
    }
    std::string combined;
    if (start == 0) {
        combined = cwd;
    } else {
        --start;
    }
    for (std::size_t i = start; i < paths.size(); ++i) {
        if (!paths[i].empty()) {
            // The slash put before an absolute path doubles its own; normalize drops the empty
            // segment between them.
            combined.append("/").append(paths[i]);
        }
    }
    std::string result = normalize(combined);
    if (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

namespace {

// `base` is a pointer to member: it says which field to read, so the table can be constant while
// the KnownDirectories object arrives with each call.
struct Directory {
    std::string_view name;
    std::string KnownDirectories::*base;
    bool app = false;            // the app's own: <base>/<identifier>
    std::string_view below = {}; // a folder below that
};

// The size must equal the number of entries. One too few would leave an entry with an empty name
// and a null `base`, which a lookup of "" would find. The search is linear, so the order is free.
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

Result<std::string> resolve_directory(const KnownDirectories& directories,
                                      std::string_view directory, std::string_view path) {
    const auto entry = std::ranges::find(kDirectories, directory, &Directory::name);
    if (entry == kDirectories.end()) {
        return fail("unknown directory `" + std::string(directory) + "`");
    }
    const std::string& base = directories.*(entry->base);
    // An empty base must fail here: join would skip it and return a path that no longer starts at
    // the directory asked for.
    if (base.empty() || (entry->app && directories.identifier.empty())) {
        return fail("the " + std::string(directory) + " directory is not known on this system");
    }
    std::vector<std::string> parts{base};
    if (entry->app) {
        parts.push_back(directories.identifier);
        // Empty for the app entries other than appLog, and join skips it then. With the base "/d",
        // the identifier "app" and the path "x.txt", appLog gives "/d/app/logs/x.txt".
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

} // namespace orvix
