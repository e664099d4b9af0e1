// The access check and the scope lookup, on compiled-in permission sets: the app's, and three
// fixtures (a capability that denies a command it also allows; a remote capability with web view
// patterns, glob window patterns and scoped permissions; an app with manifests of its own).

#include "acl_app_permissions.hpp"
#include "acl_deny_permissions.hpp"
#include "acl_own_permissions.hpp"
#include "acl_remote_permissions.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using orvix::AccessRequest;
using orvix::ScopeValue;
using namespace std::string_view_literals;

// The number of grants is compared, not just allowed or refused, so a command granted twice where
// one grant is expected fails too.
struct Case {
    AccessRequest request;
    std::size_t kept; // 0: refused
};

// Names the failing row in a test message, since the rows of a table share one EXPECT line. An
// empty remote_url means a page of the app itself and prints as "(local)".
std::string describe(const AccessRequest& request) {
    return std::string(request.command) + " window=" + std::string(request.window) +
           " webview=" + std::string(request.webview) +
           " page=" + std::string(request.remote_url.value_or("(local)"));
}

// Uses EXPECT, so one wrong row doesn't hide the results of the rows after it.
void expect_cases(const orvix::PermissionSet& set, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(orvix::check_access(set, c.request).size(), c.kept) << describe(c.request);
    }
}

TEST(AclCheck, AppAllowsThePageWindowCommandsFromMainOnly) {
    // Both labels default to "main", so a row that passes a window alone changes just that:
    // local("plugin:window|minimize", "other") still has the web view "main".
    const auto local = [](std::string_view command, std::string_view window = "main",
                          std::string_view webview = "main") {
        return AccessRequest{command, window, webview, std::nullopt};
    };
    // Most allowed commands are kept by one grant, while internal_toggle_maximize is kept by
    // three. The refused rows cover commands that aren't granted, an unknown group, a name cut
    // short ("minimiz", so a prefix is no match) and a bare command.
    expect_cases(acl_app::permission_set(),
                 {
                     {local("plugin:window|minimize"), 1},
                     {local("plugin:window|toggle_maximize"), 1},
                     {local("plugin:window|close"), 1},
                     {local("plugin:window|start_dragging"), 1},
                     {local("plugin:window|internal_toggle_maximize"), 3},
                     {local("plugin:opener|open_url"), 1},
                     {local("plugin:window|maximize"), 0},
                     {local("plugin:window|set_title"), 0},
                     {local("plugin:window|hide"), 0},
                     {local("plugin:opener|open_path"), 0},
                     {local("plugin:webview|create_webview_window"), 0},
                     {local("plugin:nowhere|minimize"), 0},
                     {local("plugin:window|minimiz"), 0},
                     {local("greet"), 0},
                     // The window pattern "main" is the whole label; a matching web view label
                     // does not stand in for it when the grant names no web view.
                     {local("plugin:window|minimize", "other"), 0},
                     {local("plugin:window|minimize", "Main"), 0},
                     {local("plugin:window|minimize", "main2"), 0},
                     {local("plugin:window|minimize", ""), 0},
                     {local("plugin:window|minimize", "other", "main"), 0},
                 });
}

// The app's own manifests sit beside the shell's: its bare commands are granted by name, its
// group like the shell's, each only as far as the capability reaches.
TEST(AclCheck, AnAppManifestGrantsTheBareCommandsTheCapabilityNames) {
    const orvix::PermissionSet& set = acl_own::permission_set();
    EXPECT_TRUE(set.has_app_manifest);
    const auto local = [](std::string_view command, std::string_view window = "main") {
        return AccessRequest{command, window, "main", std::nullopt};
    };
    // The refused rows vary one thing at a time against "shout": another bare command, the same
    // name behind a group prefix, another window, and a remote page in the right window.
    expect_cases(set, {
                          {local("shout"), 1},
                          {local("plugin:notes|add"), 1},
                          {local("plugin:window|close"), 1},
                          {local("whisper"), 0},
                          {local("plugin:notes|remove"), 0},
                          {local("greet"), 0},
                          {local("plugin:app|shout"), 0},
                          {local("shout", "other"), 0},
                          {AccessRequest{"shout", "main", "main", "https://example.com/"}, 0},
                      });
}

TEST(AclCheck, AppRefusesEveryGroupCommandToARemotePageInWindowMain) {
    const orvix::PermissionSet& set = acl_app::permission_set();
    // Walks the grant table itself instead of a fixed list, so a command granted to the app later
    // is covered without a change here.
    for (const orvix::CommandGrants& entry : set.grants) {
        const AccessRequest request{entry.command, "main", "main", "https://example.com/"sv};
        EXPECT_TRUE(orvix::check_access(set, request).empty()) << describe(request);
    }
}

TEST(AclCheck, DenyTableWinsOverAGrant) {
    const orvix::PermissionSet& set = acl_deny::permission_set();
    // Looks the command up in the grants by its name. Without this check, a count of 0 below could
    // simply mean that nothing granted the command, and the deny table would go untested.
    const auto minimize =
        std::ranges::find(set.grants, "plugin:window|minimize"sv, &orvix::CommandGrants::command);
    ASSERT_NE(minimize, set.grants.end()) << "the fixture must grant the command it denies";
    ASSERT_EQ(set.denied.size(), 1u);
    EXPECT_EQ(set.denied[0].command, "plugin:window|minimize");

    // The second row shows that the denial is limited to its own command: close is still kept by
    // its one grant.
    expect_cases(set, {
                          {{"plugin:window|minimize", "main", "main", std::nullopt}, 0},
                          {{"plugin:window|close", "main", "main", std::nullopt}, 1},
                      });
}

// A window match or a web view match is enough, but the URL has to match in either case.
TEST(AclCheck, RemoteGrantsMatchUrlAndWebViewOrWindowPatterns) {
    const auto remote = [](std::string_view window, std::string_view webview,
                           std::optional<std::string_view> url) {
        return AccessRequest{"plugin:sync|ping", window, webview, url};
    };
    const auto page = std::optional("https://app.example.com/index.html"sv);
    // "tool-?" takes exactly one character after the dash, so "tool-1" passes and "tool-12" does
    // not. Window "main" gets in through the web view "panel" and is refused with "other". A local
    // page, plain http, another host and an address without a path after the host are refused even
    // though the window matches. The sv suffix on the NUL row matters: as a plain literal the
    // label would end at the NUL and become "tool-1".
    expect_cases(acl_remote::permission_set(),
                 {
                     {remote("tool-1", "any", page), 1},
                     {remote("tool-12", "any", page), 0},
                     {remote("main", "panel", page), 1},
                     {remote("main", "other", page), 0},
                     {remote("tool-1", "any", std::nullopt), 0},
                     {remote("tool-1", "any", "http://app.example.com/index.html"), 0},
                     {remote("tool-1", "any", "https://example.org/index.html"), 0},
                     {remote("tool-1", "any", "https://app.example.com"), 0},
                     // fnmatch would stop at the NUL and see "tool-1", which "tool-?" matches.
                     {remote("tool-1\0-x"sv, "any", page), 0},
                     {{"plugin:notes|read", "tool-1", "any", page}, 1},
                     {{"plugin:notes|remove", "tool-1", "any", page}, 1},
                     {{"plugin:notes|write", "tool-1", "any", page}, 1},
                 });
}

// Gives one entry per value, in order, so a comparison with a vector checks number and order as
// well as text. A value that lacks the key, or holds something other than text there, shows up as
// "(none)" instead of being skipped.
std::vector<std::string_view> texts(const std::vector<const ScopeValue*>& values,
                                    std::string_view key) {
    std::vector<std::string_view> out;
    for (const ScopeValue* value : values) {
        const ScopeValue* field = value->find(key);
        out.push_back(field != nullptr && field->kind == ScopeValue::Kind::text ? field->text
                                                                                : "(none)");
    }
    return out;
}

TEST(AclScope, CommandScopesOfKeptGrantsComeBeforeTheGlobalScope) {
    const orvix::PermissionSet& set = acl_remote::permission_set();
    // lookup_scope works on the grants that check_access kept, so the access check has to come
    // first.
    const auto kept = orvix::check_access(
        set, {"plugin:notes|write", "tool-1", "any", "https://app.example.com/"sv});
    ASSERT_EQ(kept.size(), 1u);

    const orvix::ScopeValues scope = orvix::lookup_scope(set, kept, "notes");
    EXPECT_EQ(texts(scope.allowed, "path"), (std::vector{"drafts/*"sv, "*"sv}));
    EXPECT_EQ(texts(scope.denied, "path"), (std::vector{"drafts/secret"sv}));

    // Without a command scope only the global scope is left; another manifest adds none.
    const orvix::ScopeValues read_scope = orvix::lookup_scope(
        set,
        orvix::check_access(set, {"plugin:notes|read", "tool-1", "", "https://a.example.com/"sv}),
        "notes");
    EXPECT_EQ(texts(read_scope.allowed, "path"), (std::vector{"*"sv}));
    EXPECT_EQ(texts(orvix::lookup_scope(set, kept, "core:sync").allowed, "path"),
              (std::vector{"drafts/*"sv}));
}

TEST(AclScope, OpenerUrlsReachOpenUrlThroughTheGlobalScope) {
    const orvix::PermissionSet& set = acl_app::permission_set();
    // The empty braces leave remote_url unset, which makes this a request from a local page.
    const auto kept = orvix::check_access(set, {"plugin:opener|open_url", "main", "main", {}});
    const orvix::ScopeValues scope = orvix::lookup_scope(set, kept, "opener");
    // Compares the complete list in order, so an added, dropped or moved URL pattern fails here.
    EXPECT_EQ(texts(scope.allowed, "url"),
              (std::vector{"mailto:*"sv, "tel:*"sv, "http://*"sv, "https://*"sv}));
    EXPECT_TRUE(scope.denied.empty());
}

TEST(AclScope, ScopeValuesKeepTheirTypesAndBytes) {
    const orvix::PermissionSet& set = acl_remote::permission_set();
    // These are ASSERTs because the reference below indexes both vectors; with an empty one it
    // would refer to nothing.
    ASSERT_EQ(set.global_scopes.size(), 1u);
    ASSERT_EQ(set.global_scopes[0].scope.allowed.size(), 1u);
    const ScopeValue& value = set.global_scopes[0].scope.allowed[0];
    ASSERT_EQ(value.kind, ScopeValue::Kind::map);
    // Seven keys: the six read below (depth, ratio, recursive, none, note, tags) and "path", whose
    // "*" the scope test above reads.
    EXPECT_EQ(value.keys.size(), 7u);
    EXPECT_EQ(value.find("absent"), nullptr);

    // Returns a copy, with a marker text for a missing key. The marker is of kind text, so a
    // missing "depth" fails the kind check, and a missing "note" fails on its content.
    const auto field = [&value](std::string_view key) {
        const ScopeValue* found = value.find(key);
        return found != nullptr ? *found : ScopeValue::make_text("(missing)");
    };
    EXPECT_EQ(field("depth").kind, ScopeValue::Kind::integer);
    // Kind and value are checked separately: -2 must stay a signed integer, while 0.5 is held as a
    // number.
    EXPECT_EQ(field("depth").integer, -2);
    EXPECT_EQ(field("ratio").kind, ScopeValue::Kind::number);
    EXPECT_EQ(field("ratio").number, 0.5);
    EXPECT_EQ(field("recursive").kind, ScopeValue::Kind::boolean);
    EXPECT_TRUE(field("recursive").boolean);
    // A null that was written down is a value of its own kind, unlike "absent" above, for which
    // find returns nullptr.
    EXPECT_EQ(field("none").kind, ScopeValue::Kind::null);
    EXPECT_EQ(field("note").kind, ScopeValue::Kind::text);
    // The sv suffix keeps the length, so the bytes after the NUL are compared too. The quote, the
    // backslash, the two-byte UTF-8 character and the tab must arrive unescaped and unchanged.
    EXPECT_EQ(field("note").text, "quote\" back\\slash \xc3\xa9\ttab nul\0byte"sv);
    const ScopeValue tags = field("tags");
    // Kind and size are asserted before the items are indexed, so a wrong fixture ends the test
    // here instead of reading past the list.
    ASSERT_EQ(tags.kind, ScopeValue::Kind::list);
    ASSERT_EQ(tags.items().size(), 2u);
    EXPECT_EQ(tags.items()[0].text, "a");
    EXPECT_EQ(tags.items()[1].text, "b");
}

} // namespace
