#pragma once

#include "orvix/error.hpp"
#include "orvix/semver.hpp"

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

// One window of the window list. Defaults are the ones a window gets when its
// description leaves the key out. Settings marked "recorded only" keep the configuration
// complete; this shell has no behaviour behind them yet, and they stay at their defaults.
struct WindowConfig {
    std::string label = "main";
    bool create = true;
    std::string url = "index.html"; // relative: joined to the page origin
    bool drag_drop_enabled = true;  // recorded only: the web view's own file drops stay on
    bool center = false;
    int width = 800; // inner size, logical pixels
    int height = 600;
    bool resizable = true;
    bool maximizable = true; // answered by is_maximizable
    bool minimizable = true; // answered by is_minimizable
    bool closable = true;
    std::string title = "Orvix App";
    bool fullscreen = false;
    bool focus = true;
    bool transparent = false; // recorded only: windows are opaque
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool accept_first_mouse = false;   // recorded only: a macOS setting
    bool shadow = true;                // an undecorated window keeps its drop shadow
    bool incognito = false;            // true: a data store that keeps nothing after the run
    bool zoom_hotkeys_enabled = false; // recorded only: no zoom-shortcut script exists
};

struct SecurityConfig {
    bool freeze_prototype = false;
    std::string pattern = "brownfield";
};

// The build-time settings of the shell, compiled in; nothing changes them at run time.
struct Config {
    std::string product_name;
    std::string version; // parsed into PackageInfo::version when the context is built
    std::string identifier;
    std::vector<WindowConfig> windows;
    bool global_api = false; // pages get the public bridge object
    SecurityConfig security;
    std::string frontend_dist;      // build-time only: the build packs it into the asset table
    std::vector<std::string> icons; // build-time only: read by the packaging rules
    std::string publisher;          // empty: not set
    std::string copyright;          // empty: not set; the About panel gets none
    // Each service's section of the settings, a JSON text, by service name.
    std::map<std::string, std::string> plugins;
    // How long a page may leave what the shell sent it (input, a script) untaken before its
    // web process is ended and the page loaded again. Long enough by default for a page
    // that does long work on its main thread.
    std::chrono::seconds unanswered_page_limit{30};
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string internal_name;
};

// Builds the package information from the identity values; fails when the
// version text is not a semantic version.
Result<PackageInfo> package_info(const Config& config, std::string authors,
                                 std::string description);

} // namespace orvix
