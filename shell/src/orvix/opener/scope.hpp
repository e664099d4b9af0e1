#pragma once

// Which URLs and paths the opener may hand to the desktop, and with which program. The scope
// is read from the permission set's values for the command being run: maps with a glob
// pattern under "url" or "path" and an optional "app" naming the programs the entry admits.
// Denied entries are tested first; anything no allowed entry admits is refused.

#include "orvix/acl.hpp"
#include "orvix/error.hpp"
#include "orvix/platform/known_directories.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvix::opener {

// The program an entry admits, compared with the command's `with`: absent (monostate), only
// the default handler, that is no `with`; true, any program or none; false, nothing; a text,
// exactly that program.
using AppRule = std::variant<std::monostate, bool, std::string>;

struct ScopeEntry {
    std::string pattern;
    AppRule app;
};

struct OpenerScope {
    std::vector<ScopeEntry> allowed_urls, denied_urls;
    std::vector<ScopeEntry> allowed_paths, denied_paths;
};

// Reads the entries. A path pattern that starts with a base-directory variable followed by
// "/" or nothing gets that directory in its place: $HOME, $DESKTOP, $DOCUMENT, $DOWNLOAD,
// $PICTURE, $VIDEO, $AUDIO, $TEMP, $RESOURCE, and the app's own $APPDATA, $APPLOCALDATA,
// $APPCACHE, $APPCONFIG, $APPLOG; an entry whose directory this system lacks is left out.
// Values that are no map, or hold neither a text "url" nor a text "path", are skipped, and
// an "app" that is neither a boolean nor a text admits nothing.
OpenerScope read_scope(const ScopeValues& values, const KnownDirectories& directories);

bool admits(const AppRule& rule, const std::optional<std::string>& with);

// Whether the URL may be opened with `with`: a denied entry whose pattern and app rule both
// match refuses it, an allowed one admits it. Patterns match the whole URL, case-sensitively,
// and `*` crosses "/". Fails with "Not allowed to open url " + url [+ " with " + with].
Result<void> check_url(const OpenerScope& scope, std::string_view url,
                       const std::optional<std::string>& with);

// Whether the path may be opened with `with`; answers the path as resolved, which is what is
// then opened. The path is resolved first (links followed, an existing path made absolute and
// canonical, a missing one taken as it is; one that cannot be resolved otherwise fails with
// the system error's text); then it must match no denied pattern, and an allowed entry must
// match it and admit `with`. Letter case is ignored, `*` does not cross "/", and with
// `literal_leading_dot` a leading "." of a name matches only a "." in the pattern. Fails with
// "Not allowed to open path " + path [+ " with " + with], naming the path as it was given.
Result<std::string> check_path(const OpenerScope& scope, std::string_view path,
                               const std::optional<std::string>& with, bool literal_leading_dot);

} // namespace orvix::opener
