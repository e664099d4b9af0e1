#pragma once

#include "orvix/config.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

// What the page-side scripts are told about the web view they run in.
struct ScriptSetup {
    std::string_view key;             // the run's bridge key; only these scripts carry it
    std::string_view message_handler; // the web view's script-message handler name
    std::string_view window_label;
    std::string_view webview_label;
    std::string_view os_name; // "linux", "macos"
    // The registered services' scripts, in registration order: each runs wrapped in a
    // function before the built-in services' scripts, and their global scripts run after
    // the public bridge object's (only when the global API is on).
    std::vector<std::string_view> service_scripts;
    std::vector<std::string_view> service_global_scripts;
};

// The scripts that every page of one web view runs at document start, top frame only, in
// list order and before any script of the page. Built once per web view.
std::vector<std::string> injected_scripts(const Config& config, const ScriptSetup& setup);

// The question put to the shell's own script world of how many of the main-button releases
// and key presses handed to the page it has seen: the count as a JSON number, or null where
// the page has no count.
inline constexpr std::string_view kInputSeenQuestion =
    "return typeof __ORVIX_INPUT_SEEN__ === 'function' ? __ORVIX_INPUT_SEEN__() : null;";

// The scripts that every page of one web view runs at document start in the shell's world.
std::vector<std::string> shell_world_scripts();

// `script` with every `placeholder` replaced by `value` as a JSON literal, so no value can
// break out of the script.
std::string with_placeholder(std::string_view script, std::string_view placeholder,
                             const nlohmann::json& value);

} // namespace orvix
