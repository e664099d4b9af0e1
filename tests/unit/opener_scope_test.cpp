// What the opener's scope admits, and the argument vectors its launcher runs.

#include "acl_app_permissions.hpp"
#include "orvix/opener/launch.hpp"
#include "orvix/opener/scope.hpp"
#include "orvix/opener/settings.hpp"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace orvix::opener;
using orvix::ScopeValue;
using namespace std::string_literals;
namespace fs = std::filesystem;

// outcome() gives this text for a success, so one string column in a table can stand for either an
// admission or the exact refusal.
const std::string kAllowed = "allowed";

// Drops the value of a success and keeps only the message of a failure. What check_path answers on
// success is therefore tested separately, in AnAdmittedPathIsAnsweredAsResolved.
template <typename T> std::string outcome(const orvix::Result<T>& result) {
    return result ? kAllowed : result.error().message;
}

// The scope the app's own permission set gives open_url in window "main".
OpenerScope app_scope() {
    const orvix::PermissionSet& set = acl_app::permission_set();
    // The grants found for this command and window decide which scope entries lookup_scope hands
    // on, so the URL rows that use this scope also depend on the app's own permission set.
    const auto grants = orvix::check_access(set, {"plugin:opener|open_url", "main", "main", {}});
    // No base directories are given here. An entry that starts with a known variable would be left
    // out, which does not matter for URL decisions.
    return read_scope(orvix::lookup_scope(set, grants, "opener"), {});
}

TEST(OpenerScope, UrlDecisions) {
    const OpenerScope app = app_scope();
    // The four lists are allowed URLs, denied URLs, allowed paths and denied paths. The second
    // member of an entry is its app rule: true admits the default handler and named programs,
    // false admits neither, a text admits that name alone, and an empty rule admits the default
    // handler alone.
    const OpenerScope any_program{{{"https://*", true}}, {}, {}, {}};
    const OpenerScope no_program{{{"https://*", false}}, {}, {}, {}};
    const OpenerScope in_app{{{"https://*", "inAppBrowser"}}, {}, {}, {}};
    const OpenerScope denied{{{"https://*", true}}, {{"https://evil.example/*", {}}}, {}, {}};
    // A path pattern of `*` must not admit a URL: the two kinds of entry are kept in separate
    // lists.
    const OpenerScope paths_only{{}, {}, {{"*", true}}, {}};
    struct Case {
        // A reference, so the scopes above must outlive the table.
        const OpenerScope& scope;
        std::string url;
        std::optional<std::string> with;
        std::string expected;
    };
    const Case cases[] = {
        {app, "https://example.com/a/b?c=d#e", {}, kAllowed},
        {app, "http://localhost:8080/", {}, kAllowed},
        {app, "mailto:someone@example.com", {}, kAllowed},
        {app, "tel:+371 2000 0000", {}, kAllowed},
        {app, "file:///etc/passwd", {}, "Not allowed to open url file:///etc/passwd"},
        {app, "javascript:alert(1)", {}, "Not allowed to open url javascript:alert(1)"},
        // The whole text, case-sensitively.
        {app, "HTTPS://example.com", {}, "Not allowed to open url HTTPS://example.com"},
        {app, " https://example.com", {}, "Not allowed to open url  https://example.com"},
        // An entry without `app` admits the default handler only.
        {app, "https://example.com", "firefox",
         "Not allowed to open url https://example.com with firefox"},
        {app, "https://example.com", "inAppBrowser",
         "Not allowed to open url https://example.com with inAppBrowser"},
        {any_program, "https://example.com", "firefox", kAllowed},
        {any_program, "https://example.com", {}, kAllowed},
        {no_program, "https://example.com", {}, "Not allowed to open url https://example.com"},
        {in_app, "https://example.com", "inAppBrowser", kAllowed},
        {in_app, "https://example.com", "firefox",
         "Not allowed to open url https://example.com with firefox"},
        {in_app, "https://example.com", {}, "Not allowed to open url https://example.com"},
        // A denied entry wins over an allowed one; `*` crosses "/".
        {denied,
         "https://evil.example/a/b",
         {},
         "Not allowed to open url https://evil.example/a/b"},
        {denied, "https://good.example/a/b", {}, kAllowed},
        {paths_only, "https://example.com", {}, "Not allowed to open url https://example.com"},
        // The text up to a NUL must not pass for the whole.
        {app, "https://a\0b"s, {}, "Not allowed to open url https://a\0b"s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(check_url(c.scope, c.url, c.with)), c.expected)
            << c.url << " with " << c.with.value_or("(none)");
    }
}

// A folder of real files and links, as path decisions see them once resolved.
class OpenerPathScope : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/orvix-opener-scope-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        // Paths are resolved before they are matched, so patterns built from this folder must be
        // in resolved form as well. If /tmp were itself a link, patterns with the unresolved name
        // would match nothing.
        dir_ = fs::canonical(name).string();
        // The folders come first because opening a file for writing does not create its parent.
        fs::create_directories(dir_ + "/Docs/sub");
        fs::create_directories(dir_ + "/elsewhere");
        for (const char* file :
             {"/Docs/report.txt", "/Docs/.hidden", "/Docs/sub/deep.txt", "/secret.txt"}) {
            std::ofstream(dir_ + file) << "x";
        }
        // A relative link target counts from the folder that holds the link, not from the working
        // directory: "../secret.txt" in Docs leads to {dir}/secret.txt, outside Docs.
        fs::create_symlink("../secret.txt", dir_ + "/Docs/to-secret");
        fs::create_symlink("../Docs/report.txt", dir_ + "/elsewhere/to-report");
        // Links whose targets do not exist (yet), and one to a folder.
        fs::create_symlink("../elsewhere/not-yet.txt", dir_ + "/Docs/dangling");
        fs::create_symlink("sub/later.txt", dir_ + "/Docs/later");
        fs::create_symlink("../elsewhere", dir_ + "/Docs/to-elsewhere");
    }
    // remove_all deletes links themselves and does not follow them, so the loose ends and the link
    // to a folder do no harm here.
    void TearDown() override { fs::remove_all(dir_); }

    // `text` with every "{dir}" replaced by the folder.
    std::string in_dir(std::string text) const {
        // Searches from the start again after each replacement. This ends because the temporary
        // folder's name does not contain the marker; text without a marker comes back unchanged.
        for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) {
            // 5 is the length of "{dir}".
            text.replace(at, 5, dir_);
        }
        return text;
    }

    // Absolute, resolved and without a trailing slash, so "/Docs" can be appended directly.
    std::string dir_;
};

TEST_F(OpenerPathScope, PathDecisions) {
    struct Case {
        std::vector<ScopeEntry> allowed;
        std::vector<ScopeEntry> denied;
        std::string path;
        std::optional<std::string> with;
        // False in the rows with ".." that expect a refusal for a reason: `*` may then match a
        // name with a leading dot, so the unresolved text would fit the pattern and only resolving
        // the path can refuse it.
        bool literal_leading_dot;
        std::string expected; // "allowed", or the refusal
    };
    // Refusals repeat the path as it was asked for, not where it leads: the row for Docs/to-secret
    // names the link and does not mention secret.txt.
    const std::string refused = "Not allowed to open path ";
    const Case cases[] = {
        // Letter case is ignored.
        {{{"{dir}/docs/*.TXT", {}}}, {}, "{dir}/Docs/report.txt", {}, true, kAllowed},
        // `*` stays within one name.
        {{{"{dir}/Docs/*", {}}},
         {},
         "{dir}/Docs/sub/deep.txt",
         {},
         true,
         refused + "{dir}/Docs/sub/deep.txt"},
        {{{"{dir}/Docs/*/*", {}}}, {}, "{dir}/Docs/sub/deep.txt", {}, true, kAllowed},
        {{{"{dir}/*", {}}},
         {},
         "{dir}/Docs/report.txt",
         {},
         true,
         refused + "{dir}/Docs/report.txt"},
        // A leading dot needs a dot in the pattern, unless the setting says otherwise.
        {{{"{dir}/Docs/*", {}}},
         {},
         "{dir}/Docs/.hidden",
         {},
         true,
         refused + "{dir}/Docs/.hidden"},
        {{{"{dir}/Docs/*", {}}}, {}, "{dir}/Docs/.hidden", {}, false, kAllowed},
        {{{"{dir}/Docs/.*", {}}}, {}, "{dir}/Docs/.hidden", {}, true, kAllowed},
        // Links are followed before matching, both ways.
        {{{"{dir}/Docs/*", {}}},
         {},
         "{dir}/Docs/to-secret",
         {},
         true,
         refused + "{dir}/Docs/to-secret"},
        {{{"{dir}/Docs/*", {}}}, {}, "{dir}/elsewhere/to-report", {}, true, kAllowed},
        // ".." is resolved: a pattern that matches the text does not match where it leads.
        {{{"{dir}/Docs/*/*", {}}},
         {},
         "{dir}/Docs/../secret.txt",
         {},
         false,
         refused + "{dir}/Docs/../secret.txt"},
        // A path that does not exist is matched as it is.
        {{{"{dir}/Docs/*", {}}}, {}, "{dir}/Docs/new.txt", {}, true, kAllowed},
        // ...unless a link on the way leads elsewhere, also one whose target does not exist.
        {{{"{dir}/Docs/*", {}}},
         {},
         "{dir}/Docs/dangling",
         {},
         true,
         refused + "{dir}/Docs/dangling"},
        {{{"{dir}/Docs/*", {}}, {"{dir}/elsewhere/*", {}}},
         {{"{dir}/elsewhere/not-yet.txt", {}}},
         "{dir}/Docs/dangling",
         {},
         true,
         refused + "{dir}/Docs/dangling"},
        {{{"{dir}/Docs/*/*", {}}},
         {},
         "{dir}/Docs/to-elsewhere/new.txt",
         {},
         true,
         refused + "{dir}/Docs/to-elsewhere/new.txt"},
        {{{"{dir}/Docs/*/*", {}}}, {}, "{dir}/Docs/later", {}, true, kAllowed},
        // A missing folder and its ".." are dropped as text, as openers do: a link after
        // them is still followed, and what is matched is the path they open.
        {{{"{dir}/Docs/*/*/*", {}}},
         {},
         "{dir}/Docs/missing/../to-secret",
         {},
         false,
         refused + "{dir}/Docs/missing/../to-secret"},
        {{{"{dir}/Docs/*", {}}}, {}, "{dir}/Docs/missing/../new.txt", {}, false, kAllowed},
        // Denied patterns come first, whatever their app rule.
        {{{"{dir}/Docs/*", {}}},
         {{"{dir}/Docs/report.*", "gimp"}},
         "{dir}/Docs/report.txt",
         {},
         true,
         refused + "{dir}/Docs/report.txt"},
        // The entry that matches must admit the program.
        {{{"{dir}/Docs/*", {}}},
         {},
         "{dir}/Docs/report.txt",
         "gimp",
         true,
         refused + "{dir}/Docs/report.txt with gimp"},
        {{{"{dir}/Docs/*", "gimp"}}, {}, "{dir}/Docs/report.txt", "gimp", true, kAllowed},
        {{{"{dir}/Docs/*", {}}, {"{dir}/secret.txt", true}},
         {},
         "{dir}/Docs/report.txt",
         "gimp",
         true,
         refused + "{dir}/Docs/report.txt with gimp"},
        // A path that cannot be resolved is no path to match.
        {{{"{dir}/Docs/*", {}}},
         {},
         "{dir}/Docs/report.txt\0x"s,
         {},
         true,
         "path contains a NUL byte"},
        {{{"{dir}/Docs/*", {}}},
         {},
         "{dir}/Docs/" + std::string(300, 'a'),
         {},
         true,
         "File name too long (os error 36)"},
        {{{"{dir}/Docs/*/*", {}}}, {}, "{dir}/Docs/report.txt/x", {}, true, kAllowed},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so no entry carries over to the next.
        OpenerScope scope;
        // The elements of a braced list are const, but the pointers in these pairs still let the
        // loop fill the scope's own lists.
        for (const auto& [from, to] : {std::pair{&c.allowed, &scope.allowed_paths},
                                       std::pair{&c.denied, &scope.denied_paths}}) {
            for (const ScopeEntry& entry : *from) {
                // Only the pattern can hold the marker; the app rule is carried over as it is.
                to->push_back({in_dir(entry.pattern), entry.app});
            }
        }
        // The path and the expected message are expanded in the same way as the patterns, since
        // the folder's name is known only at run time.
        EXPECT_EQ(outcome(check_path(scope, in_dir(c.path), c.with, c.literal_leading_dot)),
                  in_dir(c.expected))
            << c.path << " with " << c.with.value_or("(none)");
    }
}

TEST_F(OpenerPathScope, AnAdmittedPathIsAnsweredAsResolved) {
    const OpenerScope scope{{}, {}, {{dir_ + "/Docs/*", {}}}, {}};
    // The answer is the path that was matched, not the link that was asked for. A refusal would
    // become an empty text here and fail the comparison.
    EXPECT_EQ(check_path(scope, dir_ + "/elsewhere/to-report", {}, true).value_or(""),
              dir_ + "/Docs/report.txt");
    EXPECT_EQ(check_path(scope, dir_ + "/Docs/new.txt", {}, true).value_or(""),
              dir_ + "/Docs/new.txt");
    // The link is followed even though its target is missing, so the answer is the target's path.
    const OpenerScope deeper{{}, {}, {{dir_ + "/Docs/*/*", {}}}, {}};
    EXPECT_EQ(check_path(deeper, dir_ + "/Docs/later", {}, true).value_or(""),
              dir_ + "/Docs/sub/later.txt");
}

// Scope values as the permission tables hold them.
class ValueTables {
  public:
    // Key and value of a field share one index in two parallel lists. Both lists are kept in this
    // object, so a returned value may refer to them while the object lives. The keys are views as
    // well: their text must outlast the object's use, as string literals do.
    ScopeValue map(std::vector<std::pair<std::string_view, ScopeValue>> fields) {
        auto& keys = keys_.emplace_back();
        auto& values = values_.emplace_back();
        for (const auto& [key, value] : fields) {
            keys.push_back(key);
            values.push_back(value);
        }
        // Made only once both lists are full, because a later push_back could move their elements.
        return ScopeValue::make_map(keys, values);
    }

  private:
    // A deque, because adding another map at the end leaves references to the earlier lists valid;
    // a vector could move them when it grows.
    std::deque<std::vector<std::string_view>> keys_;
    std::deque<std::vector<ScopeValue>> values_;
};

TEST(OpenerScope, ReadsEntriesAndBaseDirectories) {
    // Declared before the values it makes, so it is destroyed after them.
    ValueTables make;
    const auto text = ScopeValue::make_text;
    // Ten values go in. Two become URL entries and five become path entries; the $DESKTOP entry,
    // the map with neither key and the bare text are dropped without failing the rest. $HOMEWORK
    // is not $HOME with something after it: the whole name must be known, otherwise the text stays
    // as written.
    const std::vector<ScopeValue> allowed = {
        make.map({{"url", text("https://*")}}),
        make.map({{"url", text("mailto:*")}, {"app", ScopeValue::make_boolean(true)}}),
        make.map({{"path", text("$HOME/*")}, {"app", text("gimp")}}),
        make.map({{"path", text("$HOME")}}),
        make.map({{"path", text("$HOMEWORK/*")}}),
        make.map({{"path", text("$DESKTOP/*")}}),       // this system has none: left out
        make.map({{"path", text("$APPDATA/notes/*")}}), // the app's own directory
        make.map({{"path", text("/srv/*")}, {"app", ScopeValue::make_integer(1)}}),
        make.map({{"name", text("neither url nor path")}}),
        text("no map"),
    };
    const std::vector<ScopeValue> denied = {make.map({{"path", text("$TEMP/*")}})};
    std::vector<const ScopeValue*> allowed_refs, denied_refs;
    // By reference, since the address of a copy would be gone after each turn. The vector must not
    // change from here on, as the scope is read through these pointers.
    for (const ScopeValue& value : allowed) {
        allowed_refs.push_back(&value);
    }
    for (const ScopeValue& value : denied) {
        denied_refs.push_back(&value);
    }
    // The directories not set below stay without a value, which is what makes $DESKTOP
    // unavailable.
    orvix::KnownDirectories directories;
    directories.home = "/nowhere/home [1]*"; // pattern characters stand for themselves
    directories.data = "/nowhere/data";
    directories.temp = "/nowhere/tmp";
    // $APPDATA is the data folder followed by this identifier: "/nowhere/data/com.example.app".
    directories.identifier = "com.example.app";

    const OpenerScope scope = read_scope({allowed_refs, denied_refs}, directories);

    // Reduces entries to their patterns so that a whole list, with its order, is compared at once;
    // the app rules are checked one by one further down.
    const auto patterns = [](const std::vector<ScopeEntry>& entries) {
        std::vector<std::string> out;
        for (const ScopeEntry& entry : entries) {
            out.push_back(entry.pattern);
        }
        return out;
    };
    EXPECT_EQ(patterns(scope.allowed_urls), (std::vector<std::string>{"https://*", "mailto:*"}));
    EXPECT_EQ(patterns(scope.allowed_paths),
              (std::vector<std::string>{"/nowhere/home \\[1]\\*/*", "/nowhere/home \\[1]\\*",
                                        "$HOMEWORK/*", "/nowhere/data/com.example.app/notes/*",
                                        "/srv/*"}));
    EXPECT_EQ(patterns(scope.denied_paths), (std::vector<std::string>{"/nowhere/tmp/*"}));
    // Fatal, because the indexes 0 and 4 below are valid only with five entries.
    ASSERT_EQ(scope.allowed_paths.size(), 5u);
    EXPECT_EQ(scope.allowed_paths[0].app, AppRule("gimp"));
    // An app rule that cannot be understood admits nothing. It does not fall back to the empty
    // rule, which would still admit the default handler.
    EXPECT_EQ(scope.allowed_paths[4].app, AppRule(false)); // an app of no known kind
    EXPECT_EQ(scope.allowed_urls[1].app, AppRule(true));
    EXPECT_EQ(scope.allowed_urls[0].app, AppRule());

    // The pattern matches, but its entry admits gimp alone, so a request for the default handler
    // is refused.
    EXPECT_EQ(outcome(check_path(scope, "/nowhere/home [1]*/a.txt", {}, true)),
              "Not allowed to open path /nowhere/home [1]*/a.txt");
    EXPECT_EQ(outcome(check_path(scope, "/nowhere/home [1]*/a.txt", "gimp", true)), kAllowed);
    // Shows that the home folder's characters were escaped. Unescaped, "[1]*" would mean a 1
    // followed by anything, and "home 1x" would match.
    EXPECT_EQ(outcome(check_path(scope, "/nowhere/home 1x/a.txt", "gimp", true)),
              "Not allowed to open path /nowhere/home 1x/a.txt with gimp");
}

TEST(OpenerSettings, TheConfigurationSectionIsReadOrRefused) {
    struct Case {
        // No section and an empty one differ: without a value the key is not set and the default
        // applies, while an empty text is a section that fails to parse.
        std::optional<std::string> section;
        std::string expected; // "true", "false", or the failure
    };
    // The setting is true unless a section says false. A value of another type is refused rather
    // than converted, so 0 does not count as false.
    const Case cases[] = {
        {{}, "true"},
        {"null", "true"},
        {"{}", "true"},
        {R"({"requireLiteralLeadingDot": false, "other": 1})", "false"},
        {R"({"requireLiteralLeadingDot": true})", "true"},
        {"{", "the opener's configuration is not valid JSON"},
        {"", "the opener's configuration is not valid JSON"},
        {"[]", "the opener's configuration is not an object"},
        {R"({"requireLiteralLeadingDot": "no"})",
         "the opener's `requireLiteralLeadingDot` is not a boolean"},
        {R"({"requireLiteralLeadingDot": 0})",
         "the opener's `requireLiteralLeadingDot` is not a boolean"},
    };
    for (const Case& c : cases) {
        orvix::Config config;
        if (c.section) {
            config.plugins["opener"] = *c.section;
        }
        // Not valid JSON on purpose: reading another plugin's section would make every row fail.
        config.plugins["other"] = "not read";
        const auto settings = read_settings(config);
        // The failure is looked at first, as the settings may be read only after a success.
        const std::string got = !settings                               ? settings.error().message
                                : settings->require_literal_leading_dot ? "true"
                                                                        : "false";
        EXPECT_EQ(got, c.expected) << c.section.value_or("(none)");
    }
}

// The vectors are compared without starting anything, so the apple rows can be checked on any
// platform.
TEST(OpenerLaunch, ArgumentVectors) {
    using Vector = std::vector<std::string>;
    struct Case {
        Desktop desktop;
        std::optional<std::string> with;
        Vector expected;
    };
    // The space shows that the target stays one element, with no quoting added.
    const std::string target = "https://example.com/a b";
    // "inAppBrowser" never reaches the command: it gives the same vector as no program at all. On
    // apple another name is added after the target with "-a".
    const Case cases[] = {
        {Desktop::freedesktop, {}, {"xdg-open", target}},
        {Desktop::freedesktop, "inAppBrowser", {"xdg-open", target}},
        {Desktop::apple, {}, {"/usr/bin/open", target}},
        {Desktop::apple, "inAppBrowser", {"/usr/bin/open", target}},
        {Desktop::apple, "Safari", {"/usr/bin/open", target, "-a", "Safari"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launch_command(target, c.with, c.desktop), c.expected)
            << c.with.value_or("(none)");
    }
}

} // namespace
