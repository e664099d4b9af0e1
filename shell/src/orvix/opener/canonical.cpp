#include "orvix/opener/canonical.hpp"

#include "orvix/opener/system_error.hpp"

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace orvix::opener {
namespace {

constexpr int kNulByte = -1;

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
    const int code = resolve(path, out);
    if (code == ENOENT || code == ENOTDIR) {
        return std::string(path);
    }
    if (code != 0) {
        return failure(code);
    }
    return out;
}

} // namespace orvix::opener
