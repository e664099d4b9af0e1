#pragma once

// The setters of the window and web-view groups: each reads its arguments into one window
// operation on the main thread, as the request arrives, so that a bad argument is answered at
// once; the operation itself is carried out on the main thread once a worker has handed it
// over. Sizes and positions are `{width, height}` and `{x, y}`, logical pixels unless the
// object says `type: "Physical"` (the page's dpi classes write that member).

#include "orvix/error.hpp"
#include "orvix/open_windows/windows.hpp"
#include "orvix/platform/window_operation.hpp"
#include "orvix/request.hpp"

#include <span>
#include <string_view>

namespace orvix {

// Which of a window's size limits a request sets; the others stay as they were.
enum class LimitsPart : std::uint8_t { none, min, max, both };

// A setter's operation as its arguments ask for it.
struct SetterRequest {
    platform::WindowOperation operation;
    bool physical = false; // sizes and positions in device pixels, made logical when it runs
    LimitsPart limits = LimitsPart::none;
};

struct WindowSetter {
    std::string_view name;
    Result<SetterRequest> (*read)(const Request& request);
};

std::span<const WindowSetter> window_setters();
std::span<const WindowSetter> webview_setters();
// The setter of either group by its command name; null when there is none.
const WindowSetter* find_setter(std::string_view name);

// Carries the request out on the window (main thread), and keeps in the window's record what
// the shell answers from it: its title and its yes-or-no settings, and its size limits.
void carry_out(Windows::Entry& entry, SetterRequest request);

} // namespace orvix
