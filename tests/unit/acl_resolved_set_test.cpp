// The app's permission set as the running program sees it: the tables compiled in from
// kavo/config/capabilities/default.json and shell/permissions/.

#include "acl_app_permissions.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the compiled-in permission tables against lists written out by hand, so a change to the
// capability or a manifest shows up as a failing test. The tests share this one set and only read
// it, so they can run in any order. They cover the granted commands and their grant counts, the
// target of each grant, the permissions and default bundles of the manifests, and the opener's
// global scope. Some figures depend on each other: the window bundle's size, for instance, appears
// both in the expected grants and in the bundle test.
const orvix::PermissionSet& set = acl_app::permission_set();

// Joins the prefix and each command without adding a separator, so the prefix has to end in "|"
// itself. "plugin:event|" and "emit" give "plugin:event|emit". The order of the commands is kept.
std::vector<std::string> with_prefix(const std::string& prefix,
                                     const std::vector<std::string>& commands) {
    std::vector<std::string> names;
    for (const std::string& command : commands) {
        names.push_back(prefix + command);
    }
    return names;
}

// Every granted command and its number of grants: one per path by which the capability reaches
// it. The window group's default bundle is reached through "core:default" and directly; the
// internal toggle also through its own reference.
std::map<std::string, std::size_t> expected_grants() {
    // These lists hold what the capability grants, not what the manifests declare. The webview
    // group has four names here, while its manifest has 36 permissions, an allow and a deny for
    // each of 18 commands. A newly granted command has to be added to its group.
    const std::vector<std::vector<std::string>> groups = {
        with_prefix("plugin:app|", {"bundle_type", "identifier", "name", "register_listener",
                                    "remove_listener", "orvix_version", "version"}),
        with_prefix("plugin:event|", {"emit", "emit_to", "listen", "unlisten"}),
        with_prefix("plugin:image|", {"from_bytes", "from_path", "new", "rgba", "size"}),
        with_prefix("plugin:menu|", {"append",
                                     "create_default",
                                     "get",
                                     "insert",
                                     "is_checked",
                                     "is_enabled",
                                     "items",
                                     "new",
                                     "popup",
                                     "prepend",
                                     "remove",
                                     "remove_at",
                                     "set_accelerator",
                                     "set_as_app_menu",
                                     "set_as_help_menu_for_nsapp",
                                     "set_as_window_menu",
                                     "set_as_windows_menu_for_nsapp",
                                     "set_checked",
                                     "set_enabled",
                                     "set_icon",
                                     "set_text",
                                     "text"}),
        with_prefix("plugin:opener|", {"open_url", "reveal_item_in_dir"}),
        with_prefix("plugin:path|", {"basename", "dirname", "extname", "is_absolute", "join",
                                     "normalize", "resolve", "resolve_directory"}),
        with_prefix("plugin:resources|", {"close"}),
        with_prefix("plugin:tray|",
                    {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                     "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title",
                     "set_tooltip", "set_visible"}),
        with_prefix("plugin:webview|", {"get_all_webviews", "internal_toggle_devtools",
                                        "webview_position", "webview_size"}),
        with_prefix("plugin:window|", {"available_monitors",
                                       "close",
                                       "current_monitor",
                                       "cursor_position",
                                       "get_all_windows",
                                       "inner_position",
                                       "inner_size",
                                       "internal_toggle_maximize",
                                       "is_always_on_top",
                                       "is_closable",
                                       "is_decorated",
                                       "is_enabled",
                                       "is_focused",
                                       "is_fullscreen",
                                       "is_maximizable",
                                       "is_maximized",
                                       "is_minimizable",
                                       "is_minimized",
                                       "is_resizable",
                                       "is_visible",
                                       "minimize",
                                       "monitor_from_point",
                                       "outer_position",
                                       "outer_size",
                                       "primary_monitor",
                                       "scale_factor",
                                       "start_dragging",
                                       "theme",
                                       "title",
                                       "toggle_maximize"}),
    };
    // The 26 commands of the window group's default bundle. The group's other four, close,
    // minimize, start_dragging and toggle_maximize, are not in the bundle and so keep a single
    // grant.
    const std::vector<std::string> window_default =
        with_prefix("plugin:window|", {"get_all_windows",    "scale_factor",
                                       "inner_position",     "outer_position",
                                       "inner_size",         "outer_size",
                                       "is_fullscreen",      "is_minimized",
                                       "is_maximized",       "is_focused",
                                       "is_decorated",       "is_resizable",
                                       "is_maximizable",     "is_minimizable",
                                       "is_closable",        "is_visible",
                                       "is_enabled",         "title",
                                       "current_monitor",    "primary_monitor",
                                       "monitor_from_point", "available_monitors",
                                       "cursor_position",    "theme",
                                       "is_always_on_top",   "internal_toggle_maximize"});

    std::map<std::string, std::size_t> expected;
    for (const auto& group : groups) {
        for (const std::string& name : group) {
            // The starting count is one path per command. Commands reached along more paths are
            // raised afterwards, so the steps below must follow this loop.
            expected[name] = 1;
        }
    }
    for (const std::string& name : window_default) {
        // Using at() rather than the index operator means a name missing from the groups above
        // throws, where the index operator would quietly add a new expected command.
        expected.at(name) = 2;
    }
    // Has to come after the loop over the default bundle, which also contains this command and
    // would set it back to 2. The three paths are "core:default", the window bundle named
    // directly, and the command's own permission.
    expected.at("plugin:window|internal_toggle_maximize") = 3;
    return expected;
}

TEST(AclResolvedSet, GrantsExactlyTheExpectedCommandsWithOneGrantPerPath) {
    std::map<std::string, std::size_t> actual;
    for (const orvix::CommandGrants& entry : set.grants) {
        // Stores only the number of grants. What each grant applies to is checked in the next
        // test.
        actual[std::string(entry.command)] = entry.grants.size();
    }
    // Comparing whole maps fails for a missing command, for an extra one and for a differing count
    // alike.
    EXPECT_EQ(actual, expected_grants());
    // The map above sorts its keys by itself and would hide a disordered table, so the order of
    // the table is checked on its own.
    EXPECT_TRUE(std::ranges::is_sorted(set.grants, {}, &orvix::CommandGrants::command));
}

TEST(AclResolvedSet, EveryGrantIsForLocalPagesInWindowMainWithoutScope) {
    for (const orvix::CommandGrants& entry : set.grants) {
        for (const orvix::Grant& grant : entry.grants) {
            SCOPED_TRACE(entry.command);
            // Must stop the test on null, because the following lines read through the pointer.
            ASSERT_NE(grant.target, nullptr);
            EXPECT_EQ(grant.target->context, orvix::PageContext::local);
            EXPECT_TRUE(grant.target->remote_urls.empty());
            // The list must hold exactly one entry, so a second window added to the capability
            // would fail here even if "main" were still present.
            EXPECT_TRUE(std::ranges::equal(grant.target->windows, std::vector{"main"}));
            EXPECT_TRUE(grant.target->webviews.empty());
            // The opener's URL patterns do not show up here. They come from a permission that
            // allows no command, and they are held in the global scope that the last test reads.
            EXPECT_EQ(grant.scope, nullptr);
        }
    }
    EXPECT_TRUE(set.denied.empty());
    EXPECT_TRUE(set.command_scopes.empty());
    // The flag belongs to a manifest with the key "app", and the expected manifests in the next
    // test include none.
    EXPECT_FALSE(set.has_app_manifest);
}

TEST(AclResolvedSet, ManifestsHoldAllowAndDenyForEveryCommandOrderedByIdentifier) {
    // Each count is twice the number of commands, for one allow and one deny permission: 14
    // commands in core:app give 28. "core" declares no commands and only bundles other groups,
    // hence 0. The opener has three commands, giving 6, plus its own "allow-default-urls", giving
    // 7.
    const std::map<std::string, std::size_t> expected = {
        {"core", 0},          {"core:app", 28},     {"core:event", 8},     {"core:image", 10},
        {"core:menu", 44},    {"core:path", 16},    {"core:resources", 2}, {"core:tray", 22},
        {"core:webview", 36}, {"core:window", 152}, {"opener", 7}};
    std::map<std::string, std::size_t> actual;
    for (const orvix::Manifest& manifest : set.manifests) {
        SCOPED_TRACE(manifest.key);
        // Assigning the size records a manifest even when it has no permissions, so "core" still
        // gets its entry with 0 and can match the expected map.
        actual[std::string(manifest.key)] = manifest.permissions.size();
        EXPECT_TRUE(
            std::ranges::is_sorted(manifest.permissions, {}, &orvix::Permission::identifier));
        for (const orvix::Permission& permission : manifest.permissions) {
            const std::string identifier(permission.identifier);
            // This permission carries a scope and no command. It has to be handled before the
            // general rule, because its name also starts with "allow-" and it would fail the check
            // for exactly one command.
            if (identifier == "allow-default-urls") {
                EXPECT_EQ(manifest.key, "opener");
                EXPECT_TRUE(permission.allowed_commands.empty());
                ASSERT_NE(permission.scope, nullptr);
                EXPECT_EQ(permission.scope->allowed.size(), 4u);
                continue;
            }
            // "allow-toggle-maximize" allows exactly "toggle_maximize"; "deny-" likewise denies.
            const bool allow = identifier.starts_with("allow-");
            // Picks the list that must hold the command and the one that must stay empty. For a
            // "deny-" permission the two change places, so the same checks serve both kinds.
            const auto& commands = allow ? permission.allowed_commands : permission.denied_commands;
            const auto& others = allow ? permission.denied_commands : permission.allowed_commands;
            // Ends the test if the list is empty or longer, which keeps the access to the first
            // element below valid.
            ASSERT_EQ(commands.size(), 1u) << identifier;
            std::string command(commands[0]);
            // Commands use underscores and identifiers use hyphens, so the command is converted
            // before the comparison: "set_icon" becomes "set-icon" and must belong to
            // "allow-set-icon" or "deny-set-icon".
            std::ranges::replace(command, '_', '-');
            EXPECT_EQ(identifier, (allow ? "allow-" : "deny-") + command);
            EXPECT_TRUE(others.empty()) << identifier;
            EXPECT_EQ(permission.scope, nullptr) << identifier;
        }
    }
    // Comes after the loop because only the finished map can reveal a manifest that is missing
    // altogether.
    EXPECT_EQ(actual, expected);
}

TEST(AclResolvedSet, DefaultBundlesKeepTheirStoredOrder) {
    // Looks a manifest up by its key and copies its bundle into a vector, so that it can be
    // compared with a list. An unknown key gives an empty vector, which makes the expectation fail
    // instead of dereferencing the end iterator.
    const auto bundle = [](std::string_view key) {
        const auto it = std::ranges::find(set.manifests, key, &orvix::Manifest::key);
        return it == set.manifests.end()
                   ? std::vector<std::string_view>{}
                   : std::vector(it->default_bundle.begin(), it->default_bundle.end());
    };
    // The stored order is not alphabetical, with path before event and app, so sorting the bundle
    // would break this test. The manifests and their permissions, by contrast, are expected in
    // sorted order or compared through a sorted map.
    EXPECT_EQ(bundle("core"),
              (std::vector<std::string_view>{
                  "core:path:default", "core:event:default", "core:window:default",
                  "core:webview:default", "core:app:default", "core:image:default",
                  "core:resources:default", "core:menu:default", "core:tray:default"}));
    EXPECT_EQ(bundle("opener"),
              (std::vector<std::string_view>{"allow-open-url", "allow-reveal-item-in-dir",
                                             "allow-default-urls"}));
    // Must agree with the window_default list in expected_grants(), which names the same 26
    // commands. A change to the bundle needs both places updated.
    EXPECT_EQ(bundle("core:window").size(), 26u);
}

TEST(AclResolvedSet, OpenerGlobalScopeHoldsTheDefaultUrlsInOrder) {
    // Ensures there is an element to access on the next line, and that no other manifest
    // contributes a global scope.
    ASSERT_EQ(set.global_scopes.size(), 1u);
    const orvix::GlobalScope& global = set.global_scopes[0];
    EXPECT_EQ(global.manifest, "opener");
    std::vector<std::string_view> urls;
    for (const orvix::ScopeValue& value : global.scope.allowed) {
        // The checks go from the outside in: the value is a map, it has a single key, that key is
        // "url", and what it holds is text. Each one is an ASSERT because the next step relies on
        // it, above all the null check before the pointer is read.
        ASSERT_EQ(value.kind, orvix::ScopeValue::Kind::map);
        ASSERT_EQ(value.keys.size(), 1u);
        const orvix::ScopeValue* url = value.find("url");
        ASSERT_NE(url, nullptr);
        ASSERT_EQ(url->kind, orvix::ScopeValue::Kind::text);
        urls.push_back(url->text);
    }
    // Four patterns, matching the scope size checked for "allow-default-urls" in the manifest
    // test. The vectors are compared element by element, so a changed order fails as well.
    EXPECT_EQ(urls, (std::vector<std::string_view>{"mailto:*", "tel:*", "http://*", "https://*"}));
    EXPECT_TRUE(global.scope.denied.empty());
}

} // namespace
