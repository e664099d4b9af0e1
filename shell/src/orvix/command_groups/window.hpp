#pragma once

// The window group. Operations (minimize, toggle_maximize, internal_toggle_maximize,
// close, start_dragging) run on a worker of the asynchronous runtime, which hands the
// window work to the main thread; the queries (title, sizes, positions, scale factor, is_*
// states, theme, monitors, cursor position, get_all_windows) answer on the main thread at
// once. Every command takes an optional `label`: absent or empty, the caller's own window.

#include "orvix/open_windows/windows.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/request.hpp"
#include "orvix/workers/runtime.hpp"

#include <functional>
#include <nlohmann/json.hpp>

namespace orvix {

// How the groups open and destroy windows: the shell's own way, which sets each one up as it
// sets up the configured ones. Main thread.
struct WindowLifecycle {
    // From a window description (window_description.hpp); the error is the refusal.
    std::function<Result<void>(const nlohmann::json& description)> create;
    // At once, without asking the page: what a window's close does after that.
    std::function<void(const std::string& label)> destroy;
};

// Also the setters of window_setters.hpp, maximize, unmaximize and set_fullscreen (handed over
// as the operations are), destroy, and create ({options: a window description}), which
// answers once the window is made or refused.
Handler window_group(Windows& windows, platform::EventLoop& loop, Runtime& runtime,
                     WindowLifecycle lifecycle);

// The web view group: print, get_all_webviews, webview_position, webview_size and
// internal_toggle_devtools (this build carries no developer tools: it does nothing), its
// setters (window_setters.hpp), create_webview_window (as the window group's create) and
// webview_close (the window's close: each window holds one web view, which fills it).
Handler webview_group(Windows& windows, platform::EventLoop& loop, Runtime& runtime,
                      WindowLifecycle lifecycle);

} // namespace orvix
