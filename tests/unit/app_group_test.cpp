// The app group answers from the configuration and the package information.

#include "orvix/command_groups/app.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using nlohmann::json;

TEST(AppGroup, AnswersTheIdentity) {
    Config config;
    config.product_name = "Product";
    config.identifier = "com.you.kavo";
    PackageInfo package;
    package.name = "kavo";
    package.version = SemVer{2, 0, 4, "rc.1", "b5"};
    const Handler group = app_group(config, package);

    const std::vector<std::pair<std::string, json>> cases = {
        {"name", "kavo"},
        {"version", "2.0.4-rc.1+b5"},
        {"orvix_version", std::string(kVersion)},
        {"identifier", "com.you.kavo"},
        {"bundle_type", nullptr},
        {"register_listener", nullptr},
        {"remove_listener", nullptr},
    };
    for (const auto& [command, value] : cases) {
        Request request{command, json::object(), {}, "main", "main", {}, {}};
        std::vector<Reply> replies;
        EXPECT_TRUE(group(request, [&](Reply r) { replies.push_back(std::move(r)); })) << command;
        ASSERT_EQ(replies.size(), 1u) << command;
        EXPECT_TRUE(replies[0].ok) << command;
        EXPECT_EQ(replies[0].value, value) << command;
    }
    for (const std::string command : {"app_hide", "Name", "", "set_app_theme"}) {
        Request request{command, json::object(), {}, "main", "main", {}, {}};
        EXPECT_FALSE(group(request, [](Reply) { ADD_FAILURE() << "answered"; })) << command;
    }
}

} // namespace
} // namespace orvix
