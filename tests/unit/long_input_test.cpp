// Commands given very long inputs, as a page may send them: the work stays linear in the
// input's length (a quadratic step on these sizes takes minutes and runs into the test's
// time limit) and the answer is still right.

#include "acl_app_permissions.hpp"
#include "orvix/bridge/dispatch.hpp"
#include "orvix/command_groups/path.hpp"
#include "orvix/paths/paths.hpp"
#include "orvix/wire/wire.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using nlohmann::json;

constexpr std::size_t kSegments = 1'000'000;

TEST(LongInput, ManySegmentsResolveJoinAndNormalize) {
    constexpr std::size_t segments = 100'000;
    const std::vector<std::string> down(segments, "ab");
    std::string expected = "/cwd";
    for (std::size_t i = 0; i < segments; ++i) {
        expected += "/ab";
    }
    EXPECT_EQ(path::resolve(down, "/cwd"), expected);
    EXPECT_EQ(path::join(down), expected.substr(5));
    EXPECT_EQ(path::normalize(expected), expected);

    // Down and up again: everything cancels out.
    std::vector<std::string> there_and_back(down);
    there_and_back.insert(there_and_back.end(), segments, "..");
    EXPECT_EQ(path::resolve(there_and_back, "/cwd"), "/cwd");
    EXPECT_EQ(path::join(there_and_back), ".");
}

TEST(LongInput, AMillionSegmentResolveCallIsAnswered) {
    // The whole way a page's call takes: its text read, the permission check, the group.
    std::string segments;
    for (std::size_t i = 0; i < kSegments; ++i) {
        segments += i == 0 ? "\"ab\"" : ",\"ab\"";
    }
    auto message = parse_message(R"({"cmd":"plugin:path|resolve","callback":1,"error":2,"key":"k",)"
                                 R"("payload":{"paths":["/r",)" +
                                 segments + "]}}");
    ASSERT_TRUE(message) << message.error().message;
    message->request.window = message->request.webview = "main";
    KnownDirectories directories;
    directories.current = "/cwd";
    const HandlerMap groups = {{"path", path_group(directories)}};
    std::vector<Reply> replies;
    dispatch(acl_app::permission_set(), groups, nullptr, std::move(message->request),
             [&](Reply reply) { replies.push_back(std::move(reply)); });
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_TRUE(replies[0].ok) << replies[0].value;
    const std::string& resolved = replies[0].value.get_ref<const std::string&>();
    EXPECT_EQ(resolved.size(), 2 + 3 * kSegments);
    EXPECT_TRUE(resolved.starts_with("/r/ab/ab/") && resolved.ends_with("/ab/ab"));
}

} // namespace
} // namespace orvix
