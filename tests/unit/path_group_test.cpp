// The path group: its pure path functions as tables, the known directories, and the handler's
// arguments and answers.

#include "orvix/command_groups/path.hpp"
#include "orvix/paths/paths.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using nlohmann::json;

TEST(Path, BasenameDirnameExtname) {
    struct Case {
        std::string path, basename, dirname, extname;
    };
    // Slashes at the end don't count: "/a/b.tar.gz//" has the name "b.tar.gz" and the folder "/a".
    // The slashes just before the name go too, but earlier runs stay as written, so "/a//b/c"
    // gives "/a//b". The extension starts at the last dot of the name unless that dot is its first
    // character: ".bashrc" has none, "..a" has ".a" and "a." has just ".". The name ".." is the
    // exception, with no extension at all.
    const std::vector<Case> cases = {
        {"", "", ".", ""},
        {"/", "/", "/", ""},
        {"///", "/", "/", ""},
        {"a", "a", ".", ""},
        {"a/", "a", ".", ""},
        {"/a", "a", "/", ""},
        {"//a", "a", "/", ""},
        {"/a/b.txt", "b.txt", "/a", ".txt"},
        {"/a/b.tar.gz//", "b.tar.gz", "/a", ".gz"},
        {"/a//b/c", "c", "/a//b", ""},
        {"/a/b//c", "c", "/a/b", ""},
        {"a/b/", "b", "a", ""},
        {"./x", "x", ".", ""},
        {".bashrc", ".bashrc", ".", ""},
        {"/d/.hidden.conf", ".hidden.conf", "/d", ".conf"},
        {"a.", "a.", ".", "."},
        {"..a", "..a", ".", ".a"},
        {".", ".", ".", ""},
        {"..", "..", ".", ""},
        {"/x/..", "..", "/x", ""},
        {"Ā/ñ.é", "ñ.é", "Ā", ".é"},
    };
    // The quotes in the failure text keep the row with the empty path visible.
    for (const Case& c : cases) {
        EXPECT_EQ(path::basename(c.path), c.basename) << '"' << c.path << '"';
        EXPECT_EQ(path::dirname(c.path), c.dirname) << '"' << c.path << '"';
        EXPECT_EQ(path::extname(c.path), c.extname) << '"' << c.path << '"';
    }
}

TEST(Path, BasenameRemovesTheSuffixOnlyWhenSomethingIsLeft) {
    // The suffix is compared with the name after slashes at the end are gone, byte for byte and
    // with case: ".html" comes off "/a/b.html/", ".HTML" does not. It needs no dot, so "html"
    // leaves "b.", and a suffix equal to the whole name stays on, so the answer is not empty.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/a/b.html", ".html", "b"},       {"/a/b.html/", ".html", "b"},
        {"/a/b.html", "html", "b."},       {"/a/.html", ".html", ".html"},
        {"/a/b.html", "b.html", "b.html"}, {"/a/b.html", ".htm", "b.html"},
        {"/a/b.html", ".HTML", "b.html"},  {"/", "/", "/"},
    };
    for (const auto& [path, ext, expected] : cases) {
        EXPECT_EQ(path::basename(path, ext), expected) << path << " " << ext;
    }
}

TEST(Path, NormalizeJoinResolve) {
    // A ".." removes the name before it. With none left, it is dropped under the root and kept in
    // a relative path: "a/b/../../.." uses up b and a, and the third ".." remains. One slash at
    // the end survives, even where nothing else does ("a/../" gives "./"), but a final "." leaves
    // none, as in "/c".
    const std::vector<std::pair<std::string, std::string>> normalize = {
        {"", "."},
        {".", "."},
        {"./", "./"},
        {"/", "/"},
        {"//", "/"},
        {"/..", "/"},
        {"/../a/", "/a/"},
        {"a//b/./c/", "a/b/c/"},
        {"a/b/../../..", ".."},
        {"a/../", "./"},
        {"../../a/../b", "../../b"},
        {"/a/b/../../../c/.", "/c"},
        {"a/./..", "."},
        {"...", "..."},
    };
    for (const auto& [in, out] : normalize) {
        EXPECT_EQ(path::normalize(in), out) << '"' << in << '"';
    }

    using Paths = std::vector<std::string>;
    // Empty pieces are skipped, and a later absolute piece does not start over: "/a" and "/b" make
    // "/a/b". The joined text is then normalized, so "a/" with "../b/" becomes "a/../b/" and ends
    // as "b/".
    const std::vector<std::pair<Paths, std::string>> join = {
        {{}, "."},
        {{"", ""}, "."},
        {{"a", "", "b"}, "a/b"},
        {{"/a", "/b"}, "/a/b"},
        {{"a/", "../b/"}, "b/"},
        {{"/", ".."}, "/"},
        {{"", "/x"}, "/x"},
    };
    for (const auto& [paths, out] : join) {
        EXPECT_EQ(path::join(paths), out) << ::testing::PrintToString(paths);
    }

    // Unlike join, the last absolute piece wins and what stands before it is ignored: "/etc",
    // "/usr", "../lib/" comes to "/usr/../lib/", which is "/lib". The base "/home/u" counts only
    // when no piece is absolute, an empty piece changes nothing, and the slash at the end is
    // dropped.
    const std::vector<std::pair<Paths, std::string>> resolve = {
        {{}, "/home/u"},
        {{""}, "/home/u"},
        {{"a", "b/"}, "/home/u/a/b"},
        {{"../.."}, "/"},
        {{"../../../x"}, "/x"},
        {{"/etc", "x"}, "/etc/x"},
        {{"/etc", "/usr", "../lib/"}, "/lib"},
        {{"a", "/b", ""}, "/b"},
    };
    for (const auto& [paths, out] : resolve) {
        EXPECT_EQ(path::resolve(paths, "/home/u"), out) << ::testing::PrintToString(paths);
    }
}

// The slash at the end of the cache folder is deliberate input: the tables expect answers without
// it. The current folder differs from the base used in the resolve table above, so "/work/x" from
// the group's resolve shows that it starts from this field.
KnownDirectories known() {
    KnownDirectories d;
    d.home = "/home/u";
    d.data = "/home/u/.local/share";
    d.local_data = "/home/u/.local/share";
    d.cache = "/home/u/.cache/";
    d.config = "/home/u/.config";
    d.temp = "/tmp";
    d.resource = "/opt/kavo";
    d.current = "/work";
    d.identifier = "com.you.kavo";
    return d; // runtime, picture and the other user folders are unknown
}

TEST(Path, ResolveDirectory) {
    // The path is joined below the folder, not resolved against it, so "/etc" in home is
    // "/home/u/etc". The app folders put the identifier between the two, and appLog adds "logs"
    // after it. Names are matched with case, and an unset folder gets a different error from an
    // unknown name.
    const std::vector<std::tuple<std::string, std::string, Result<std::string>>> cases = {
        {"home", "", "/home/u"},
        {"cache", "", "/home/u/.cache"},
        {"temp", "a/../b/", "/tmp/b"},
        {"resource", "icons/icon.png", "/opt/kavo/icons/icon.png"},
        {"appData", "", "/home/u/.local/share/com.you.kavo"},
        {"appCache", "x", "/home/u/.cache/com.you.kavo/x"},
        {"appConfig", "", "/home/u/.config/com.you.kavo"},
        {"appLog", "", "/home/u/.local/share/com.you.kavo/logs"},
        {"home", "/etc", "/home/u/etc"},
        {"runtime", "", fail("the runtime directory is not known on this system")},
        {"picture", "x", fail("the picture directory is not known on this system")},
        {"Home", "", fail("unknown directory `Home`")},
        {"", "", fail("unknown directory ``")},
    };
    for (const auto& [directory, path, expected] : cases) {
        const auto result = path::resolve_directory(known(), directory, path);
        // This has to stop the test on a mismatch, because the branches below read the value or
        // the error of both results according to the expected one alone.
        ASSERT_EQ(result.has_value(), expected.has_value()) << directory;
        if (expected) {
            EXPECT_EQ(*result, *expected) << directory << " " << path;
        } else {
            EXPECT_EQ(result.error().message, expected.error().message) << directory;
        }
    }
    // Without an identifier an app folder is an error instead of the bare shared data folder,
    // while folders that don't use the identifier still resolve.
    KnownDirectories no_identifier = known();
    no_identifier.identifier.clear();
    EXPECT_FALSE(path::resolve_directory(no_identifier, "appData", ""));
    EXPECT_EQ(*path::resolve_directory(no_identifier, "data", ""), "/home/u/.local/share");
}

TEST(PathGroup, AnswersEachCommandFromItsArguments) {
    const Handler group = path_group(known());
    const std::string wrapped = "invalid args `path` for command `dirname`: ";
    // In these braces a list of pairs that start with a string becomes an object and other lists
    // become arrays, so {"a"} is the sequence that dirname rejects. Empty arguments are written
    // json::object() because a default json is null. A null ext counts as left out, while a number
    // is an error.
    const std::vector<std::tuple<std::string, json, Reply>> cases = {
        {"basename", {{"path", "/a/b.txt"}}, success("b.txt")},
        {"basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}, success("b")},
        {"basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}, success("b.txt")},
        {"basename",
         {{"path", "/a"}, {"ext", 1}},
         failure("invalid args `ext` for command `basename`: invalid type: integer `1`, "
                 "expected a borrowed string")},
        {"dirname", {{"path", "/a/b"}}, success("/a")},
        {"dirname", json::object(), failure(wrapped + "command dirname missing required key path")},
        {"dirname",
         {{"path", {"a"}}},
         failure(wrapped + "invalid type: sequence, expected a "
                           "borrowed string")},
        {"extname", {{"path", "a.b"}}, success(".b")},
        {"is_absolute", {{"path", "/a"}}, success(true)},
        {"is_absolute", {{"path", "a"}}, success(false)},
        {"join", {{"paths", {"a", "..", "b"}}}, success("b")},
        {"join",
         {{"paths", "a"}},
         failure("invalid args `paths` for command `join`: invalid type: string \"a\", expected "
                 "a sequence")},
        {"normalize", {{"path", "a//b/"}}, success("a/b/")},
        {"resolve", {{"paths", {"x"}}}, success("/work/x")},
        {"resolve_directory",
         {{"directory", "appData"}},
         success("/home/u/.local/share/com.you.kavo")},
        {"resolve_directory", {{"directory", "home"}, {"path", "a"}}, success("/home/u/a")},
        {"resolve_directory", {{"directory", "nope"}}, failure("unknown directory `nope`")},
        {"resolve_directory",
         {{"path", "a"}},
         failure("invalid args `directory` for command `resolve_directory`: command "
                 "resolve_directory missing required key directory")},
    };
    for (const auto& [command, arguments, expected] : cases) {
        Request request{command, arguments, {}, "main", "main", {}, {}};
        // Collecting the replies catches a command answered twice as well as one not answered. The
        // count is checked as soon as the handler returns, so the reply must come during the call.
        std::vector<Reply> replies;
        EXPECT_TRUE(group(request, [&](Reply r) { replies.push_back(std::move(r)); })) << command;
        ASSERT_EQ(replies.size(), 1u) << command;
        EXPECT_EQ(replies[0].ok, expected.ok) << command << " " << arguments;
        EXPECT_EQ(replies[0].value, expected.value) << command << " " << arguments;
    }
}

TEST(PathGroup, LeavesOtherCommandsAlone) {
    const Handler group = path_group(known());
    // A command must match in full and with case: "join|x" begins with a real command and is still
    // not taken. For such names the handler returns false and leaves the reply uncalled.
    for (const std::string command : {"", "Basename", "base_name", "sep", "join|x"}) {
        Request request{command, json{{"path", "a"}}, {}, "main", "main", {}, {}};
        bool answered = false;
        EXPECT_FALSE(group(request, [&](Reply) { answered = true; })) << command;
        EXPECT_FALSE(answered) << command;
    }
}

} // namespace
} // namespace orvix
