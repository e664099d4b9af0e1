// libFuzzer target: the opener's scope, read from permission values and matched against URLs,
// paths and programs as a page names them. The input is split at 0x01 bytes: flags, an allowed
// pattern, a denied pattern, the program an entry admits, the URL or path, and the program the
// page asks for. Nothing crashes; a refusal names what was asked exactly; a URL equal to a plain
// allowed pattern is admitted unless the denied pattern matches it too.

#include "orvix/opener/scope.hpp"
#include "orvix/permissions/acl_glob.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using orvix::ScopeValue;

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

std::vector<std::string_view> pieces(std::string_view data, std::size_t count) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::size_t end = data.find('\x01');
        out.push_back(data.substr(0, end));
        data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    }
    out.push_back(data);
    return out;
}

// One scope entry: {"url" or "path": pattern, "app": rule}.
struct Entry {
    std::array<std::string_view, 2> keys;
    std::array<ScopeValue, 2> items;
    ScopeValue value;

    Entry(bool url, std::string_view pattern, ScopeValue app)
        : keys{url ? "url" : "path", "app"}, items{ScopeValue::make_text(pattern), app},
          value(ScopeValue::make_map(keys, items)) {}
};

ScopeValue app_rule(std::uint8_t flags, std::string_view program) {
    switch (flags & 3) {
    case 0:
        return {};
    case 1:
        return ScopeValue::make_boolean((flags & 4) != 0);
    case 2:
        return ScopeValue::make_text(program);
    default:
        return ScopeValue::make_integer(1); // no rule an app can have: admits nothing
    }
}

bool plain(std::string_view pattern) {
    return pattern.find_first_of("*?[\\") == std::string_view::npos &&
           pattern.find('\0') == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto piece = pieces(std::string_view(reinterpret_cast<const char*>(data), size), 6);
    const std::uint8_t flags = piece[0].empty() ? 0 : static_cast<std::uint8_t>(piece[0][0]);
    const bool url = (flags & 8) == 0;
    const std::string_view allowed = piece[1], denied = piece[2], target = piece[4];
    const std::optional<std::string> with =
        (flags & 16) != 0 ? std::optional<std::string>(piece[5]) : std::nullopt;

    const Entry allow(url, allowed, app_rule(flags, piece[3]));
    const Entry deny(url, denied, ScopeValue::make_boolean(true));
    orvix::ScopeValues values;
    values.allowed.push_back(&allow.value);
    if ((flags & 32) != 0) {
        values.denied.push_back(&deny.value);
    }
    orvix::KnownDirectories directories;
    directories.home = "/home/u";
    directories.temp = "/tmp";
    directories.identifier = "com.you.kavo";
    const orvix::opener::OpenerScope scope = orvix::opener::read_scope(values, directories);

    std::string refusal = std::string("Not allowed to open ") + (url ? "url " : "path ");
    refusal.append(target);
    if (with) {
        refusal.append(" with ").append(*with);
    }
    if (url) {
        const auto checked = orvix::opener::check_url(scope, target, with);
        check(checked || checked.error().message == refusal);
        const bool admitted_program = orvix::opener::admits(scope.allowed_urls.front().app, with);
        const bool denied_here = (flags & 32) != 0 && orvix::glob_match(denied, target);
        if (plain(allowed) && allowed == target && admitted_program && !denied_here) {
            check(checked.has_value());
        }
    } else {
        const auto checked = orvix::opener::check_path(scope, target, with, (flags & 64) != 0);
        // A path that cannot be resolved fails with the system's message instead.
        check(checked || checked.error().message == refusal ||
              !checked.error().message.starts_with("Not allowed"));
    }
    return 0;
}
