#include "orvix/scripts.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

TEST(InjectedScripts, LabelsAreJsonStringLiterals) {
    const auto list = injected_scripts("a\"b", "c</script>\\");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[1].find(R"(currentWindow: { label: "a\"b" })"), std::string::npos) << list[1];
    EXPECT_NE(list[1].find(R"(currentWebview: { label: "c</script>\\" })"), std::string::npos)
        << list[1];
}

} // namespace
} // namespace orvix
