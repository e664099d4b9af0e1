/*
 * Decides whether a URL or a path may be opened, from entries that pair a pattern with a rule
 * about the program. Reading the scope sorts the entries into four lists and expands the variables
 * in path patterns, so the checks work on finished patterns and need no directories. URLs are
 * compared as given by one matcher, paths in their resolved form by another with stricter
 * wildcards. Both checks only read the scope.
 */
#include "orvix/opener/scope.hpp"

#include "orvix/opener/canonical.hpp"
#include "orvix/paths/paths.hpp"
#include "orvix/permissions/acl_glob.hpp"

#include <algorithm>
#include <array>
#include <fnmatch.h>

namespace orvix::opener {
namespace {

struct Variable {
    std::string_view name;
    std::string_view directory; // as path::resolve_directory names it
};

constexpr std::array<Variable, 14> kVariables{{
    {"$HOME", "home"},
    {"$DESKTOP", "desktop"},
    {"$DOCUMENT", "document"},
    {"$DOWNLOAD", "download"},
    {"$PICTURE", "picture"},
    {"$VIDEO", "video"},
    {"$AUDIO", "audio"},
    {"$TEMP", "temp"},
    {"$RESOURCE", "resource"},
    {"$APPDATA", "appData"},
    {"$APPLOCALDATA", "appLocalData"},
    {"$APPCACHE", "appCache"},
    {"$APPCONFIG", "appConfig"},
    {"$APPLOG", "appLog"},
}};

// A directory's name as a pattern that matches just that text.
std::string escaped(std::string_view text) {
    // Without the backslashes a directory such as "/home/a[1]" would be read as a pattern for
    // "/home/a1"; it becomes "/home/a\[1]". A "]" needs none, since it is special only after an
    // open "[".
    std::string out;
    for (const char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// The pattern with its leading variable replaced; nothing when the system lacks the
// directory.
std::optional<std::string> expand(std::string_view pattern, const KnownDirectories& directories) {
    if (!pattern.starts_with('$')) {
        return std::string(pattern);
    }
    // The name runs to the first "/" or, without one, to the end. "$HOME/docs" gives "$HOME", with
    // "/docs" left over; "$HOMES/docs" gives "$HOMES", which is not in the table, so that pattern
    // stays as written.
    const std::string_view name = pattern.substr(0, pattern.find('/'));
    const auto variable = std::ranges::find(kVariables, name, &Variable::name);
    if (variable == kVariables.end()) {
        return std::string(pattern);
    }
    auto base = path::resolve_directory(directories, variable->directory, "");
    if (!base) {
        return std::nullopt;
    }
    // Paths are matched once resolved, so the directory is too, when it exists.
    const std::string resolved = canonical_path(*base).value_or(*base);
    return escaped(resolved) + std::string(pattern.substr(name.size()));
}

AppRule app_rule(const ScopeValue* app) {
    if (app == nullptr || app->kind == ScopeValue::Kind::null) {
        return std::monostate{};
    }
    if (app->kind == ScopeValue::Kind::boolean) {
        return app->boolean;
    }
    if (app->kind == ScopeValue::Kind::text) {
        return std::string(app->text);
    }
    // An app of an unexpected kind must not fall back to the rule for a missing one, which would
    // admit the default handler.
    return false;
}

void add_entries(const std::vector<const ScopeValue*>& values, const KnownDirectories& directories,
                 std::vector<ScopeEntry>& urls, std::vector<ScopeEntry>& paths) {
    for (const ScopeValue* value : values) {
        const ScopeValue* url = value->find("url");
        const ScopeValue* path = value->find("path");
        const AppRule app = app_rule(value->find("app"));
        // A text "url" takes precedence: an entry that holds both keys becomes a URL entry and its
        // path is ignored.
        if (url != nullptr && url->kind == ScopeValue::Kind::text) {
            urls.push_back({std::string(url->text), app});
        } else if (path != nullptr && path->kind == ScopeValue::Kind::text) {
            if (auto pattern = expand(path->text, directories)) {
                paths.push_back({*std::move(pattern), app});
            }
        }
    }
}

bool path_match(std::string_view pattern, std::string_view path, bool literal_leading_dot) {
    // fnmatch stops at the first NUL: a longer text must not pass for its start.
    if (pattern.find('\0') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
        return false;
    }
    const int flags = FNM_PATHNAME | FNM_CASEFOLD | (literal_leading_dot ? FNM_PERIOD : 0);
    return fnmatch(std::string(pattern).c_str(), std::string(path).c_str(), flags) == 0;
}

std::string refusal(std::string_view what, std::string_view target,
                    const std::optional<std::string>& with) {
    std::string message = "Not allowed to open " + std::string(what) + " " + std::string(target);
    if (with) {
        message += " with " + *with;
    }
    return message;
}

} // namespace

OpenerScope read_scope(const ScopeValues& values, const KnownDirectories& directories) {
    OpenerScope scope;
    add_entries(values.allowed, directories, scope.allowed_urls, scope.allowed_paths);
    add_entries(values.denied, directories, scope.denied_urls, scope.denied_paths);
    return scope;
}

bool admits(const AppRule& rule, const std::optional<std::string>& with) {
    if (std::holds_alternative<std::monostate>(rule)) {
        // Any `with` that is present fails here, even an empty text.
        return !with;
    }
    // The pointer is null when the rule holds a text. With monostate handled above, that is the
    // one case left for the std::get below, which therefore cannot throw.
    if (const bool* any = std::get_if<bool>(&rule)) {
        return *any;
    }
    return with && *with == std::get<std::string>(rule);
}

Result<void> check_url(const OpenerScope& scope, std::string_view url,
                       const std::optional<std::string>& with) {
    const auto matches = [&](const ScopeEntry& entry) {
        return glob_match(entry.pattern, url) && admits(entry.app, with);
    };
    // With empty lists none_of is true and any_of is false, so a scope without URL entries refuses
    // every URL.
    if (std::ranges::none_of(scope.denied_urls, matches) &&
        std::ranges::any_of(scope.allowed_urls, matches)) {
        return {};
    }
    return fail(refusal("url", url, with));
}

Result<std::string> check_path(const OpenerScope& scope, std::string_view path,
                               const std::optional<std::string>& with, bool literal_leading_dot) {
    const auto resolved_or_failure = resolve_path(path);
    if (!resolved_or_failure) {
        return tl::unexpected(resolved_or_failure.error());
    }
    const std::string& resolved = *resolved_or_failure;
    const auto matches = [&](const ScopeEntry& entry) {
        return path_match(entry.pattern, resolved, literal_leading_dot);
    };
    // The app rule counts only for allowed paths: a denied pattern refuses a matching path
    // whatever the program. In check_url a denied entry with the app "viewer" refuses only that
    // program and leaves the others to the allowed list.
    const auto admitted = [&](const ScopeEntry& entry) {
        return matches(entry) && admits(entry.app, with);
    };
    if (std::ranges::none_of(scope.denied_paths, matches) &&
        std::ranges::any_of(scope.allowed_paths, admitted)) {
        return resolved;
    }
    return fail(refusal("path", path, with));
}

} // namespace orvix::opener
