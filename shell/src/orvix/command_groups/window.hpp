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

namespace orvix {

Handler window_group(Windows& windows, platform::EventLoop& loop, Runtime& runtime);

// The web view group: print, get_all_webviews, webview_position, webview_size and
// internal_toggle_devtools (this build carries no developer tools: it does nothing).
Handler webview_group(const Windows& windows, platform::EventLoop& loop);

} // namespace orvix
