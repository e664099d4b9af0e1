// Numbers too large for a double in a manifest or a capability: the JSON reader refuses them
// with an exception of its own (not a parse error), which the resolver's readers must turn into
// their message naming the file instead of ending the build tool. Found by acl_reader_fuzz.

#include "acl/parse.hpp"

#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace {

using namespace orvix::acl_build;

TEST(AclParseNumbers, OverflowingNumbersAreRefusedWithAMessage) {
    const std::string manifest = R"({"key":"k","commands":[],"default":[],)"
                                 R"("permissions":[{"identifier":"x","scope":{"allow":[1E400]}}]})";
    const auto read_manifest = parse_manifest("m.json", manifest);
    const auto* manifest_error = std::get_if<Error>(&read_manifest);
    ASSERT_NE(manifest_error, nullptr);
    EXPECT_EQ(manifest_error->file, "m.json");
    EXPECT_NE(manifest_error->message.find("1E400"), std::string::npos) << manifest_error->message;

    const auto read_capability =
        parse_capability("c.json", R"({"windows":["main"],"context":"local","permissions":[],)"
                                   R"("x":-1e999})");
    const auto* capability_error = std::get_if<Error>(&read_capability);
    ASSERT_NE(capability_error, nullptr);
    EXPECT_EQ(capability_error->file, "c.json");
    EXPECT_NE(capability_error->message.find("-1e999"), std::string::npos)
        << capability_error->message;
}

} // namespace
