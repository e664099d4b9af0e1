#include "orvix/opener/canonical.hpp"

#include "orvix/opener/system_error.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::opener {
namespace {

constexpr int kNulByte = -1;
constexpr int kMostLinks = 40; // as the system's own resolution allows before ELOOP

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

// 0 with the canonical path in `out`, or why there is none: an errno value, or kNulByte.
int resolve(std::string_view path, std::string& out) {
    // The system would stop at the NUL and resolve a shorter, different path.
    if (path.find('\0') != std::string_view::npos) {
        return kNulByte;
    }
    const std::unique_ptr<char, FreeText> resolved(realpath(std::string(path).c_str(), nullptr));
    if (!resolved) {
        return errno;
    }
    out = resolved.get();
    return 0;
}

// `path` without its last name; "/" stays "/".
void drop_last_name(std::string& path) {
    const std::size_t slash = path.rfind('/');
    path.resize(slash == 0 ? 1 : slash);
}

// Where a path that does not exist leads: each symbolic link on the way is followed, also
// one whose target does not exist yet, the names that do not exist are taken as they are,
// and "." and ".." are resolved as text, as the system's openers do.
int resolve_missing(std::string_view path, std::string& out) {
    std::deque<std::string> names;
    const auto push_front_names = [&names](std::string_view text) {
        std::deque<std::string> split;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('/', start), text.size());
            if (end > start) {
                split.emplace_back(text.substr(start, end - start));
            }
            start = end + 1;
        }
        names.insert(names.begin(), split.begin(), split.end());
    };
    std::string resolved = "/";
    if (!path.starts_with('/')) {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            return errno;
        }
        resolved = cwd;
    }
    push_front_names(path);
    bool missing = false; // from here on nothing exists: names are taken as they are
    for (int links = 0; !names.empty();) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            // Back where names may exist again: a link after a missing folder and its ".."
            // is still a link (the system's openers drop "missing/.." as text).
            drop_last_name(resolved);
            missing = false;
            continue;
        }
        std::string next = resolved == "/" ? "/" + name : resolved + "/" + name;
        struct stat info {};
        if (!missing && lstat(next.c_str(), &info) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) {
                return errno;
            }
            missing = true;
        }
        if (missing || !S_ISLNK(info.st_mode)) {
            resolved = std::move(next);
            continue;
        }
        if (++links > kMostLinks) {
            return ELOOP;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(next.c_str(), target, sizeof target);
        if (length < 0) {
            return errno;
        }
        if (static_cast<std::size_t>(length) == sizeof target) {
            return ENAMETOOLONG;
        }
        const std::string_view destination(target, static_cast<std::size_t>(length));
        if (destination.starts_with('/')) {
            resolved = "/";
        }
        push_front_names(destination);
    }
    out = std::move(resolved);
    return 0;
}

tl::unexpected<Error> failure(int code) {
    return fail(code == kNulByte ? "path contains a NUL byte" : system_error_text(code));
}

} // namespace

Result<std::string> canonical_path(std::string_view path) {
    std::string out;
    if (const int code = resolve(path, out); code != 0) {
        return failure(code);
    }
    return out;
}

Result<std::string> resolve_path(std::string_view path) {
    std::string out;
    int code = resolve(path, out);
    if (code == ENOENT || code == ENOTDIR) {
        code = resolve_missing(path, out);
        if (code == 0) {
            return out;
        }
    }
    if (code != 0) {
        return failure(code);
    }
    return out;
}

} // namespace orvix::opener
