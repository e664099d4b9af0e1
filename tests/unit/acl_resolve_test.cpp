// The resolver's refusals: faulty capabilities and manifests fail with a message naming the
// reference and the file, in the library and through the host tool the build runs.

#include "acl/parse.hpp"
#include "acl/resolve.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace orvix::acl_build;

// Feeds small in-memory JSON texts through parsing and resolving, and checks either the error that
// comes back or the grants that result. A File pairs a text with the name that errors should
// report, so most tests need no files on disk. The helper run() chains parse_manifest,
// parse_capability and resolve, and the AclResolve tests inspect the Result it returns. The last
// test instead starts the built tool through run_tool() and checks its exit code, its printed text
// and its output directory.
struct File {
    std::string name;
    std::string text;
};

// Parses and resolves as the tool does; the first error wins.
Result<Resolution> run(const File& capability, const std::vector<File>& manifest_files) {
    std::vector<Manifest> manifests;
    for (const File& file : manifest_files) {
        auto manifest = parse_manifest(file.name, file.text);
        if (auto* error = std::get_if<Error>(&manifest)) {
            return *error;
        }
        // Moves the manifest out of the parse result, which is valid only because the error
        // alternative was ruled out just above. The order of the files is kept, and the case with
        // two manifests of one key depends on it: the error names the later file.
        manifests.push_back(std::get<Manifest>(std::move(manifest)));
    }
    // The capability is read after the manifests, so if both were malformed the manifest's error
    // would be the one returned.
    auto parsed = parse_capability(capability.name, capability.text);
    if (auto* error = std::get_if<Error>(&parsed)) {
        return *error;
    }
    return resolve(std::get<Capability>(parsed), std::move(manifests));
}

// Splices the references unchanged between the brackets of the permissions array, so the caller
// passes complete JSON strings with their quotes and separates several with commas. Errors found
// in the resulting capability are expected under the name app.json.
File capability(const std::string& references) {
    return {"app.json",
            R"({"windows": ["main"], "context": "local", "permissions": [)" + references + "]}"};
}

// Shared by most cases. Its default bundle grants only minimize, while close is reachable solely
// through the derived permission "core:window:allow-close", which the manifest does not spell out.
const File window_manifest{"window.json", R"({"key": "core:window", "commands": ["minimize",
    "close"], "default": ["allow-minimize"]})"};

// One row of the refusal table. The label appears in the failure trace, the capability and
// manifests are the input of run(), and the last two fields are what the error must report.
struct Case {
    const char* what;
    File capability;
    std::vector<File> manifests;
    std::string file;    // the file the error names
    std::string message; // part of the message
};

TEST(AclResolve, FaultyInputsFailNamingTheReferenceAndTheFile) {
    // Some rows also pin the order of the checks. The self-including bundle comes with a
    // capability that refers to core:window, a key no manifest there defines, yet the error must
    // name loop.json: manifests are checked before the capability's references. In the
    // three-bundle cycle the error belongs to c.json, whose reference back to "a:default" closes
    // the ring. A manifest may name its own permissions without a key, as loop.json does, but a
    // capability may not, as the bare "allow-minimize" row shows.
    const std::vector<Case> cases = {
        {"unknown permission",
         capability(R"("core:window:allow-fly")"),
         {window_manifest},
         "app.json",
         R"(unknown permission "core:window:allow-fly")"},
        {"unknown manifest",
         capability(R"("core:tray:default")"),
         {window_manifest},
         "app.json",
         R"(unknown permission "core:tray:default")"},
        {"reference without manifest key",
         capability(R"("allow-minimize")"),
         {window_manifest},
         "app.json",
         R"(unknown permission "allow-minimize")"},
        {"unknown reference in a bundle never reached",
         capability(R"("core:window:allow-close")"),
         {window_manifest,
          {"core.json", R"({"key": "core", "commands": [], "default": ["core:window:default",
            "core:path:default"]})"}},
         "core.json",
         R"(unknown permission "core:path:default")"},
        {"bundle naming itself",
         capability(R"("core:window:allow-close")"),
         {{"loop.json",
           R"({"key": "loop", "commands": ["go"], "default": ["allow-go", "default"]})"}},
         "loop.json",
         R"(permission bundle "loop:default" includes itself: loop:default -> loop:default)"},
        {"bundles naming each other",
         capability(R"("a:allow-go")"),
         {{"a.json", R"({"key": "a", "commands": ["go"], "default": ["b:default"]})"},
          {"b.json", R"({"key": "b", "commands": [], "default": ["c:default"]})"},
          {"c.json", R"({"key": "c", "commands": [], "default": ["a:default"]})"}},
         "c.json",
         "a:default -> b:default -> c:default -> a:default"},
        {"two manifests with one key",
         capability(R"("core:window:default")"),
         {window_manifest,
          {"window2.json", R"({"key": "core:window", "commands": [], "default": []})"}},
         "window2.json",
         R"(manifest key "core:window" is also used by window.json)"},
        {"own permission naming an unknown command",
         capability(R"("core:window:default")"),
         {{"w.json", R"({"key": "w", "commands": ["go"], "default": [],
            "permissions": [{"identifier": "go-far", "commands": {"allow": ["fly"]}}]})"}},
         "w.json",
         R"(permission "go-far" names unknown command "fly")"},
        {"own permission clashing with a derived one",
         capability(R"("w:default")"),
         {{"w.json", R"({"key": "w", "commands": ["go"], "default": [],
            "permissions": [{"identifier": "allow-go"}]})"}},
         "w.json",
         R"(permission "allow-go" is defined twice)"},
        {"command that is no snake-case name",
         capability(R"("w:default")"),
         {{"w.json", R"({"key": "w", "commands": ["go|far"], "default": []})"}},
         "w.json",
         R"(command "go|far" is not a snake-case name)"},
        {"manifest that is no JSON",
         capability(R"("w:default")"),
         {{"w.json", R"({"key": "w", "commands": [})"}},
         "w.json",
         "parse error"},
        {"misspelt capability field",
         {"app.json", R"({"window": ["main"], "context": "local", "permissions": []})"},
         {window_manifest},
         "app.json",
         R"(unknown field "window" in the capability)"},
        {"capability for no window",
         {"app.json", R"({"context": "local", "permissions": []})"},
         {window_manifest},
         "app.json",
         "names no window and no web view"},
        {"remote context without URL patterns",
         {"app.json", R"({"windows": ["main"], "context": {"remote": []}, "permissions": []})"},
         {window_manifest},
         "app.json",
         "at least one URL pattern"},
        {"scope integer beyond 64 bits",
         capability(R"("w:default")"),
         {{"w.json", R"({"key": "w", "commands": [], "default": [],
            "permissions": [{"identifier": "big", "scope": {"allow": [{"n": 18446744073709551615}]}}]})"}},
         "w.json",
         "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = run(c.capability, c.manifests);
        const Error* error = std::get_if<Error>(&result);
        // Guards the dereferences below. A failed assertion leaves the whole test, so later rows
        // do not run, whereas the EXPECT checks let the loop go on.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->file, c.file);
        // The file must match exactly, but the message only has to contain the expected part. That
        // lets the row for broken JSON ask for "parse error" without fixing the rest of the
        // reader's wording.
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
    }
}

// "core:default" lists the window bundle twice, which gives two grants for minimize. The direct
// reference to the bundle adds a third and the direct reference to the permission a fourth.
// Repeats are therefore counted, not merged.
TEST(AclResolve, BundlesReachedAlongSeveralPathsKeepOneGrantPerPath) {
    const auto result =
        run(capability(R"("core:default", "core:window:default", "core:window:allow-minimize")"),
            {window_manifest,
             {"core.json", R"({"key": "core", "commands": [], "default": ["core:window:default",
               "core:window:default"]})"}});
    const Resolution* resolution = std::get_if<Resolution>(&result);
    // The streamed text is evaluated only when the assertion fails. On success the variant holds
    // no Error, and std::get would throw.
    ASSERT_NE(resolution, nullptr) << std::get<Error>(result).message;
    EXPECT_EQ(resolution->grants.size(), 1u);
    // The key "core:window" turns into the command prefix "plugin:window|", without its "core:"
    // part. The single entry expected above also shows that close was not granted along the way.
    EXPECT_EQ(resolution->grants.at("plugin:window|minimize").size(), 4u);
}

// The application's own manifest grants bare names and marks the set; a group of the app's
// own (any other key) is a group like the shell's. Without it the flag stays off.
TEST(AclResolve, TheAppManifestGrantsBareCommandsAndSetsTheFlag) {
    // whisper is declared but left out of the default bundle, so "app:default" must grant shout
    // alone.
    const File app{"app.json", R"({"key": "app", "commands": ["shout", "whisper"],
        "default": ["allow-shout"]})"};
    const File notes{"notes.json", R"({"key": "notes", "commands": ["add"], "default": []})"};
    const auto result =
        run(capability(R"("app:default", "notes:allow-add")"), {window_manifest, app, notes});
    const Resolution* resolution = std::get_if<Resolution>(&result);
    ASSERT_NE(resolution, nullptr) << std::get<Error>(result).message;
    EXPECT_TRUE(resolution->has_app_manifest);
    std::vector<std::string> granted;
    for (const auto& [command, grants] : resolution->grants) {
        granted.push_back(command);
    }
    // Comparing vectors checks the order as well as the content: the grants have to iterate by
    // ascending name, with "plugin:notes|add" before "shout". No window command may appear, since
    // supplying a manifest grants nothing until the capability refers to it.
    EXPECT_EQ(granted, (std::vector<std::string>{"plugin:notes|add", "shout"}));

    const auto without = run(capability(R"("core:window:default")"), {window_manifest, notes});
    ASSERT_TRUE(std::holds_alternative<Resolution>(without));
    EXPECT_FALSE(std::get<Resolution>(without).has_app_manifest);
}

// The status is the tool's exit code, or -1 if the pipe could not be opened or the process did not
// exit normally. The output holds standard output and standard error together.
struct ToolRun {
    int status;
    std::string output;
};

// The command line goes through the shell, which splits the arguments at spaces, so the paths
// passed in must not contain any. Redirecting standard error into the pipe is what makes the
// tool's messages readable here, since popen captures standard output only.
ToolRun run_tool(const std::string& arguments) {
    const std::string command = std::string(ACL_TOOL) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {-1, "popen failed"};
    }
    std::string output;
    std::array<char, 256> buffer{};
    // Reads until fread returns 0. The count is passed to append because the buffer is not
    // null-terminated and the last piece is usually shorter: 600 bytes would arrive as 256, 256
    // and 88.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    // Closing waits for the process and yields a wait status, not the exit code, so it has to be
    // unpacked with the macros below. It comes after the loop so that all output has been drained
    // first.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(AclResolveTool, UnknownReferenceFailsTheBuildStepWithoutOutput) {
    const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / "acl_tool_test";
    // Files left by an earlier run would make the final emptiness check fail, so the directory is
    // recreated from scratch.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::string capability = std::string(ACL_FIXTURES) + "/unknown_reference.json";
    std::string arguments = "--capability " + capability + " --namespace x --header " +
                            (out / "x.hpp").string() + " --source " + (out / "x.cpp").string();
    // Passes each entry of the manifest directory in whatever order the file system gives. The
    // expected message names only the capability, so that order does not affect the result.
    for (const auto& entry : std::filesystem::directory_iterator(ACL_MANIFESTS)) {
        arguments.append(" ").append(entry.path().string());
    }

    const ToolRun result = run_tool(arguments);
    EXPECT_EQ(result.status, 1);
    // The whole output is compared, so an additional warning or a second error would fail the test
    // too.
    EXPECT_EQ(result.output,
              capability + ": error: unknown permission \"core:window:allow-fly\"\n");
    // The directory existed and both output paths pointed into it, so an empty directory means
    // that neither a header nor a source was left behind by the failed run.
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

} // namespace
