#pragma once

// What the window group's setters ask of a window, as one value each: the shell reads and
// checks a command's arguments, and the backend only carries the operation out. Sizes and
// positions are in logical pixels; a position is the window's outer top-left on the screen,
// a cursor position is in the window's frame.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace orvix::platform {

struct Color {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const Color&) const = default;
};

// A yes-or-no property of a window.
enum class WindowFlag : std::uint8_t {
    always_on_top,
    always_on_bottom,
    resizable,
    maximizable,
    minimizable,
    closable,
    decorations,
    shadow,
    skip_taskbar,
    cursor_visible,
    cursor_grab,
    ignore_cursor_events,
    focusable,
    enabled,
    visible_on_all_workspaces,
    webview_visible, // the web view inside the window, the window itself staying
};

// The edge or corner a resize started from the page takes.
enum class ResizeDirection : std::uint8_t {
    north,
    north_east,
    east,
    south_east,
    south,
    south_west,
    west,
    north_west,
};

namespace operation {

struct SetTitle {
    std::string title;
};
struct SetSize {
    double width = 0, height = 0;
};
// The inner size's limits; an absent one is lifted.
struct SetSizeLimits {
    std::optional<double> min_width, min_height, max_width, max_height;
};
struct SetPosition {
    double x = 0, y = 0;
};
struct Center {};
struct SetVisible {
    bool visible = true;
};
struct Focus {};
struct Unminimize {};
struct SetFlag {
    WindowFlag flag{};
    bool on = false;
};
// Absent: the system's appearance.
struct SetTheme {
    std::optional<bool> dark;
};
// The window's and the web view's background, under the page; absent: the default one.
struct SetBackgroundColor {
    std::optional<Color> color;
};
// Absent: the request is withdrawn.
struct RequestUserAttention {
    std::optional<bool> critical;
};
// A cursor by its CSS name ("default", "pointer", "text", "wait", "ew-resize", …).
struct SetCursorIcon {
    std::string name;
};
struct SetCursorPosition {
    double x = 0, y = 0;
};
// Resizes the window with the pointer, from the last main-button press on its web view,
// until the button is released.
struct StartResizeDragging {
    ResizeDirection direction{};
};
struct SetZoom {
    double factor = 1;
};
struct FocusWebView {};
// Everything the web view's data store keeps: local storage, cookies, caches.
struct ClearBrowsingData {};

} // namespace operation

using WindowOperation =
    std::variant<operation::SetTitle, operation::SetSize, operation::SetSizeLimits,
                 operation::SetPosition, operation::Center, operation::SetVisible, operation::Focus,
                 operation::Unminimize, operation::SetFlag, operation::SetTheme,
                 operation::SetBackgroundColor, operation::RequestUserAttention,
                 operation::SetCursorIcon, operation::SetCursorPosition,
                 operation::StartResizeDragging, operation::SetZoom, operation::FocusWebView,
                 operation::ClearBrowsingData>;

} // namespace orvix::platform
