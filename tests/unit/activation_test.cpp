#include "orvix/platform/linux/activation.hpp"

#include <gtest/gtest.h>

namespace orvix::platform::linux_desktop {
namespace {

// The bus's answers to RequestName with DO_NOT_QUEUE, and none at all.
TEST(Activation, WhatALaunchDoesWithTheBusAnswer) {
    const struct {
        std::optional<std::uint32_t> reply;
        LaunchStep step;
    } cases[] = {
        {std::nullopt, LaunchStep::run_alone}, // no bus, or the request failed
        {1, LaunchStep::run_first},            // the name is this launch's
        {4, LaunchStep::run_first},            // it was this connection's already
        {3, LaunchStep::ask_running},          // another instance holds it
        {2, LaunchStep::run_alone},            // queued: not the owner, and no one to ask
        {0, LaunchStep::run_alone},
        {5, LaunchStep::run_alone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(launch_step(c.reply), c.step) << (c.reply ? std::to_string(*c.reply) : "none");
    }
}

TEST(Activation, ObjectPathOfABusName) {
    EXPECT_EQ(application_object_path("com.you.kavo"), "/com/you/kavo");
    EXPECT_EQ(application_object_path("org.example.my-app"), "/org/example/my_app");
    EXPECT_EQ(application_object_path("a.b_c"), "/a/b_c");
}

// A launcher gives a token on Wayland and a startup id on X11, either, both or neither; an
// empty one counts as none.
TEST(Activation, WhatALaunchHandsOver) {
    EXPECT_EQ(launch_platform_data(nullptr, nullptr), PlatformData{});
    EXPECT_EQ(launch_platform_data("", ""), PlatformData{});
    EXPECT_EQ(launch_platform_data("tok", nullptr), (PlatformData{{"activation-token", "tok"}}));
    EXPECT_EQ(launch_platform_data(nullptr, "id_TIME5"),
              (PlatformData{{"desktop-startup-id", "id_TIME5"}}));
    EXPECT_EQ(launch_platform_data("tok", "id_TIME5"),
              (PlatformData{{"activation-token", "tok"}, {"desktop-startup-id", "id_TIME5"}}));
}

TEST(Activation, TheIdTheWindowIsShownWith) {
    const PlatformData both{{"desktop-startup-id", "id_TIME5"}, {"activation-token", "tok"}};
    const PlatformData id_only{{"desktop-startup-id", "id_TIME5"}};
    const PlatformData token_only{{"activation-token", "tok"}};
    const PlatformData other{{"other", "x"}};
    const struct {
        const PlatformData& data;
        bool wayland;
        const char* id;
    } cases[] = {
        {both, true, "tok"},         // Wayland: the token first
        {id_only, true, "id_TIME5"}, // a launcher there that gives the token as a startup id
        {both, false, "id_TIME5"},   // X11: the startup id, a token means nothing there
        {token_only, false, ""},     {other, true, ""}, {PlatformData{}, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(activation_id(c.data, c.wayland), c.id) << c.wayland << " " << c.data.size();
    }
}

// Whoever is on the bus may send an id; only one a launcher could have made reaches the window
// system.
TEST(Activation, AnIdThatNoLauncherMakesIsNotTaken) {
    const std::string longest(kLongestActivationId, 'a');
    const struct {
        std::string id;
        bool taken;
    } cases[] = {
        {"gtk-launch-1234-host-kavo-0_TIME5", true},
        {longest, true},
        {longest + "a", false},
        {std::string(20 << 20, 'a'), false},
        {"id with spaces", false},
        {"id\nnext", false},
        {"id\x7f", false},
        {"K\xC4\x81vo", false},
    };
    for (const auto& c : cases) {
        for (const bool wayland : {false, true}) {
            EXPECT_EQ(activation_id({{"desktop-startup-id", c.id}}, wayland), c.taken ? c.id : "")
                << c.id.substr(0, 40) << " " << wayland;
        }
        EXPECT_EQ(activation_id({{"activation-token", c.id}}, true), c.taken ? c.id : "")
            << c.id.substr(0, 40);
    }
}

} // namespace
} // namespace orvix::platform::linux_desktop
