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
    bool operator==(const SetTitle&) const = default;
};
struct SetSize {
    double width = 0, height = 0;
    bool operator==(const SetSize&) const = default;
};
// The inner size's limits; an absent one is lifted.
struct SetSizeLimits {
    std::optional<double> min_width, min_height, max_width, max_height;
    bool operator==(const SetSizeLimits&) const = default;
};
struct SetPosition {
    double x = 0, y = 0;
    bool operator==(const SetPosition&) const = default;
};
struct Center {
    bool operator==(const Center&) const = default;
};
struct SetVisible {
    bool visible = true;
    bool operator==(const SetVisible&) const = default;
};
struct Focus {
    bool operator==(const Focus&) const = default;
};
struct Unminimize {
    bool operator==(const Unminimize&) const = default;
};
struct SetFlag {
    WindowFlag flag{};
    bool on = false;
    bool operator==(const SetFlag&) const = default;
};
// Absent: the system's appearance.
struct SetTheme {
    std::optional<bool> dark;
    bool operator==(const SetTheme&) const = default;
};
// The window's and the web view's background, under the page; absent: the default one.
struct SetBackgroundColor {
    std::optional<Color> color;
    bool operator==(const SetBackgroundColor&) const = default;
};
// Absent: the request is withdrawn.
struct RequestUserAttention {
    std::optional<bool> critical;
    bool operator==(const RequestUserAttention&) const = default;
};
// A cursor by its CSS name ("default", "pointer", "text", "wait", "ew-resize", …).
struct SetCursorIcon {
    std::string name;
    bool operator==(const SetCursorIcon&) const = default;
};
struct SetCursorPosition {
    double x = 0, y = 0;
    bool operator==(const SetCursorPosition&) const = default;
};
// Resizes the window with the pointer, from the last main-button press on its web view,
// until the button is released.
struct StartResizeDragging {
    ResizeDirection direction{};
    bool operator==(const StartResizeDragging&) const = default;
};
struct SetZoom {
    double factor = 1;
    bool operator==(const SetZoom&) const = default;
};
struct FocusWebView {
    bool operator==(const FocusWebView&) const = default;
};
// Everything the web view's data store keeps: local storage, cookies, caches.
struct ClearBrowsingData {
    bool operator==(const ClearBrowsingData&) const = default;
};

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
