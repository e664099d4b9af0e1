#include "orvix/scripts.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

// The index of the first script that contains `marker`, or -1.
int where(const std::vector<std::string>& list, std::string_view marker) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].find(marker) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

TEST(InjectedScripts, ComeInTheirFixedOrder) {
    Config config;
    config.global_api = true;
    const auto list = injected_scripts(config, kKey, "main", "main");
    const std::string_view markers[] = {
        "'ipc'",                            // the message bridge
        "'isOrvix'",                        // the stub
        "'postMessage'",                    // the invoke transport
        "'metadata'",                       // the labels
        "__ORVIX_PATTERN__",                // the core script
        "plugins, 'path'",                  // the path service
        "__ORVIX_EVENT_PLUGIN_INTERNALS__", // the event service
        "window.print",                     // the web view service
        "window.__ORVIX__ =",               // the public bridge object
    };
    ASSERT_EQ(list.size(), std::size(markers));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(where(list, markers[i]), static_cast<int>(i)) << markers[i];
}

TEST(InjectedScripts, FollowTheConfiguration) {
    Config config;
    auto list = injected_scripts(config, kKey, "main", "main");
    EXPECT_EQ(where(list, "window.__ORVIX__ ="), -1) << "global API off";
    EXPECT_EQ(where(list, "Object.freeze(Object.prototype)"), -1);

    config.security.freeze_prototype = true;
    list = injected_scripts(config, kKey, "main", "main");
    EXPECT_EQ(where(list, "Object.freeze(Object.prototype)"), where(list, "__ORVIX_PATTERN__"));
}

TEST(InjectedScripts, OnlyTheTransportCarriesTheKey) {
    const auto list = injected_scripts(Config{}, kKey, "main", "main");
    int carriers = 0;
    for (const auto& script : list)
        carriers += script.find(kKey) != std::string::npos;
    EXPECT_EQ(carriers, 1);
    EXPECT_EQ(where(list, kKey), where(list, "'postMessage'"));
    EXPECT_EQ(where(list, "__ORVIX_KEY__"), -1);
}

TEST(InjectedScripts, LabelsAreJsonStringLiterals) {
    const auto list = injected_scripts(Config{}, kKey, "a\"b", "c</script>\\");
    const std::string& metadata = list.at(static_cast<std::size_t>(where(list, "'metadata'")));
    EXPECT_NE(metadata.find(R"(currentWindow: { label: "a\"b" })"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find(R"(currentWebview: { label: "c</script>\\" })"), std::string::npos)
        << metadata;
}

} // namespace
} // namespace orvix
