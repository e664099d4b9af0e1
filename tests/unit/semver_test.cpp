/*
 * Checks that version text parses into a SemVer and that to_string writes the same text back, and
 * lists texts that must be refused. The last test shows that package_info relies on the same form
 * of version and fails when the config's version does not have it.
 */
#include "orvix/config.hpp"
#include "orvix/semver.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

TEST(SemVer, ParsesValidVersions) {
    struct Case {
        const char* text;
        SemVer expected;
    };
    const Case cases[] = {
        {"2.0.4", {2, 0, 4, "", ""}},
        {"0.0.0", {0, 0, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
        {"1.2.3-0.x-y", {1, 2, 3, "0.x-y", ""}},
        {"1.2.3+build.007", {1, 2, 3, "", "build.007"}},
        {"1.2.3-rc.1+sha.5114f85", {1, 2, 3, "rc.1", "sha.5114f85"}},
        {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_semver(c.text);
        // Stops the test on a refusal, since the next lines dereference the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
        EXPECT_EQ(to_string(*parsed), c.text);
    }
}

TEST(SemVer, RejectsInvalidVersions) {
    // The long number is 2^64, one past the largest value accepted above, so it must be refused
    // rather than wrap to 0.
    for (const char* text : {"", "2", "2.0", "2.0.4.1", "02.0.4", "2.00.4", "2.0.04", "v2.0.4",
                             "2.0.4-", "2.0.4+", "2.0.4-01", "2.0.4-a..b", "2.0.4-a_b", " 2.0.4",
                             "2.0.-4", "2..4", "18446744073709551616.0.0", "2.0.4-é"}) {
        EXPECT_FALSE(parse_semver(text)) << '"' << text << '"';
    }
}

TEST(PackageInfo, CarriesIdentityAndParsedVersion) {
    Config config;
    config.product_name = "kavo";
    config.version = "2.0.4";
    auto info = package_info(config, "you", "A Orvix App");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "kavo");
    EXPECT_EQ(info->internal_name, "kavo");
    EXPECT_EQ(info->version, (SemVer{2, 0, 4, "", ""}));
    EXPECT_EQ(info->authors, "you");
    EXPECT_EQ(info->description, "A Orvix App");

    // A version of two numbers makes the call return an error; just the start of its message is
    // pinned.
    config.version = "2.0";
    auto broken = package_info(config, "you", "A Orvix App");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().message.starts_with("called `Result::unwrap()` on an `Err` value"));
}

} // namespace
} // namespace orvix
