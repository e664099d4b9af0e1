/*
 * Checks the list of scripts that injected_scripts builds for a page: their order, which of them
 * the configuration adds, and what is written into them. The tests build a setup, ask for the list
 * and look for marker texts in it, so the scripts are read as text and not run. A marker has to be
 * a text that no earlier script contains, because the search stops at the first match.
 */
#include "orvix/page/scripts.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

// Searched for as plain text below, so it has to be a string that no script would contain by
// chance.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

// A test that needs another handler, system name or service script changes the returned value
// before using it.
ScriptSetup setup(std::string_view window = "main", std::string_view webview = "main") {
    return ScriptSetup{kKey, "ipc", window, webview, "linux", {}, {}};
}

// The index of the first script that contains `marker`, or -1.
int where(const std::vector<std::string>& list, std::string_view marker) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].find(marker) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(InjectedScripts, ComeInTheirFixedOrder) {
    Config config;
    // The last two markers below depend on this: with the global API off, neither the bridge
    // object nor the services' global scripts are in the list.
    config.global_api = true;
    ScriptSetup with_services = setup();
    with_services.service_scripts = {"/* first service */", "/* second service */"};
    with_services.service_global_scripts = {"/* first global */"};
    const auto list = injected_scripts(config, with_services);
    const std::string_view markers[] = {
        "'ipc'",                            // the message bridge
        "'isOrvix'",                        // the stub
        "'postMessage'",                    // the invoke transport
        "'metadata'",                       // the labels
        "__ORVIX_PATTERN__",                // the core script
        "/* first service */",              // the registered services, in order
        "/* second service */",             //
        "plugins, 'path'",                  // the path service
        "__ORVIX_EVENT_PLUGIN_INTERNALS__", // the event service
        "data-orvix-drag-region",           // the window-drag support
        "window.print",                     // the web view service
        "window.__ORVIX__ =",               // the public bridge object
        "/* first global */",               // the services' global scripts
    };
    // Stops the test on a difference, because the loop runs to the list's length and would read
    // past the markers if the list were longer. It also catches a script that has no marker here.
    ASSERT_EQ(list.size(), std::size(markers));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index has to match exactly, which also shows that no earlier script contains the
        // marker.
        EXPECT_EQ(where(list, markers[i]), static_cast<int>(i)) << markers[i];
    }
}

TEST(InjectedScripts, FollowTheConfiguration) {
    Config config;
    ScriptSetup with_global = setup();
    // Given although the API is off, to show that the list leaves it out.
    with_global.service_global_scripts = {"/* global */"};
    auto list = injected_scripts(config, with_global);
    EXPECT_EQ(where(list, "window.__ORVIX__ ="), -1) << "global API off";
    EXPECT_EQ(where(list, "/* global */"), -1) << "global API off";
    EXPECT_EQ(where(list, "Object.freeze(Object.prototype)"), -1);

    // Freezing adds no script of its own: its statement is expected in the same script as the
    // pattern.
    config.security.freeze_prototype = true;
    config.security.pattern = "isolation";
    list = injected_scripts(config, setup());
    EXPECT_EQ(where(list, "Object.freeze(Object.prototype)"), where(list, "__ORVIX_PATTERN__"));
    EXPECT_NE(where(list, "pattern: \"isolation\""), -1) << "the pattern reaches the core script";
}

TEST(InjectedScripts, OnlyTheTransportCarriesTheKey) {
    const auto list = injected_scripts(Config{}, setup());
    int carriers = 0;
    for (const auto& script : list) {
        // The comparison adds 1 for a script that holds the key, however often it does, so this
        // counts scripts and not occurrences.
        carriers += script.find(kKey) != std::string::npos;
    }
    EXPECT_EQ(carriers, 1);
    // The count above has shown that the key is there, so this cannot pass by comparing two
    // results of -1.
    EXPECT_EQ(where(list, kKey), where(list, "'postMessage'"));
    EXPECT_EQ(where(list, "__ORVIX_KEY__"), -1);
}

TEST(InjectedScripts, LabelsAreJsonStringLiterals) {
    const auto list = injected_scripts(Config{}, setup("a\"b", "c</script>\\"));
    // Had the marker not been found, -1 would become a huge index here and at() would throw
    // instead of reading outside the list.
    const std::string& metadata = list.at(static_cast<std::size_t>(where(list, "'metadata'")));
    // The quote in a"b gains a backslash. In the second label the final backslash is doubled,
    // while the slash of </script> stays as it is.
    EXPECT_NE(metadata.find(R"(currentWindow: { label: "a\"b" })"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find(R"(currentWebview: { label: "c</script>\\" })"), std::string::npos)
        << metadata;
}

TEST(InjectedScripts, NamesAreWrittenInWhereTheirPlaceholdersStand) {
    ScriptSetup mac = setup();
    mac.os_name = "macos";
    mac.message_handler = "bridge";
    const auto list = injected_scripts(Config{}, mac);
    for (const std::string_view placeholder :
         {"__ORVIX_KEY__", "__ORVIX_HANDLER__", "__ORVIX_OS_NAME__", "__ORVIX_PATTERN_NAME__"}) {
        EXPECT_EQ(where(list, placeholder), -1) << placeholder;
    }
    // The handler's name goes in as a double-quoted string. The bridge script is still found by
    // its single-quoted 'ipc', which stays when the handler is called something else.
    EXPECT_EQ(where(list, "messageHandlers[\"bridge\"]"), where(list, "'ipc'"));
    EXPECT_EQ(where(list, "\"macos\""), where(list, "data-orvix-drag-region"));
}

} // namespace
} // namespace orvix
