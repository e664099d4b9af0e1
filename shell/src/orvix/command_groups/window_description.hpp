#pragma once

// A window asked for while the app runs (the page's `create`, or the app's own code), read
// from the keys of a window description: label, url, title, width, height, x, y, minWidth,
// minHeight, maxWidth, maxHeight, center, resizable, maximizable, minimizable, closable,
// decorations, fullscreen, focus, maximized, visible, alwaysOnTop, alwaysOnBottom,
// skipTaskbar, shadow, visibleOnAllWorkspaces, theme and incognito. Other keys are left alone.

#include "orvix/config.hpp"
#include "orvix/error.hpp"
#include "orvix/platform/window_operation.hpp"

#include <nlohmann/json.hpp>
#include <vector>

namespace orvix {

struct WindowDescription {
    WindowConfig config;
    // What the window is given once made: its place, its size limits and its other settings
    // beyond the configuration record.
    std::vector<platform::WindowOperation> after;
};

// Fails with a message naming the key when a value has the wrong type, when the label is
// missing or holds other characters than letters, digits and `-/:_`, and when the url is not
// one of the app's own pages (a path such as "second.html", not an address of its own).
Result<WindowDescription> read_window_description(const nlohmann::json& options);

} // namespace orvix
