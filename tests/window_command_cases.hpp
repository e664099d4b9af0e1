/*
 * Test data that pairs a JSON command, as a page would send it, with the typed platform operation
 * expected from it. One function builds the whole table, and a suite walks it row by row, either
 * comparing what the shell produced with the expected operation or carrying that operation out.
 * Rows are not independent: some expected values rest on state left by an earlier row or on the
 * window's scale, so moving, inserting or dropping a row can change what a later one should yield.
 */
#pragma once

// Each setter of the window and web-view groups with arguments a page may send, and the window
// operation the shell hands to the backend for it, in an order that one window can take them
// in (set_max_size's null keeps the minimum set just before it). The groups' suite checks the
// shell's reading; the macOS backend's suite carries each operation out on an AppKit window.

#include "orvix/platform/window_operation.hpp"

#include <nlohmann/json.hpp>
#include <vector>

namespace orvix::testing {

// One row of the table. It is an aggregate filled by position, so reordering the members means
// reordering each initializer below.
struct WindowCommandCase {
    // Points at a string literal, so it stays valid after the vector is gone.
    const char* group;
    // Not a unique key: set_size, set_theme and others appear in several rows with different
    // arguments.
    const char* command;
    // A JSON object even when the command takes nothing; those rows use json::object() because
    // empty braces would make a JSON null.
    nlohmann::json args;
    // Different commands may expect the same operation type, as set_size and set_webview_size both
    // do with SetSize.
    platform::WindowOperation operation;
};

// Builds a fresh vector on each call, so a caller may alter its copy. Size limits run minimum
// width, minimum height, maximum width, maximum height, with {} for no limit: minWidth 100 and
// maxHeight 900 give {100, {}, {}, 900}, which drops the earlier minimum height of 300. A colour
// without alpha becomes opaque, so 255, 0, 16 gains 255, while "#10203040" is read as hex pairs
// giving 16, 32, 48, 64. A null theme, attention or colour value expects the operation with its
// field left empty.
inline std::vector<WindowCommandCase> window_command_cases() {
    using nlohmann::json;
    using platform::WindowFlag;
    namespace op = platform::operation;
    // Carries no "type" key, so the rows using it also check that an untagged size counts as
    // logical and passes through as 400 by 300. The Physical row reaches the same numbers by
    // dividing 800 by 600 by the scale of 2.
    const json logical_size = {{"width", 400}, {"height", 300}};
    return {
        {"window", "set_title", {{"value", "Zwei"}}, op::SetTitle{"Zwei"}},
        {"window", "set_size", {{"value", logical_size}}, op::SetSize{400, 300}},
        // Device pixels are made logical with the window's scale (2 in the groups' suite).
        {"window",
         "set_size",
         {{"value", {{"type", "Physical"}, {"width", 800}, {"height", 600}}}},
         op::SetSize{400, 300}},
        {"window", "set_min_size", {{"value", logical_size}}, op::SetSizeLimits{400, 300, {}, {}}},
        // The maximum lifted, the minimum set just before kept.
        {"window", "set_max_size", {{"value", nullptr}}, op::SetSizeLimits{400, 300, {}, {}}},
        {"window",
         "set_size_constraints",
         {{"value", {{"minWidth", 100}, {"maxHeight", 900}}}},
         op::SetSizeLimits{100, {}, {}, 900}},
        {"window",
         "set_position",
         {{"value", {{"type", "Logical"}, {"x", -20}, {"y", 40}}}},
         op::SetPosition{-20, 40}},
        {"window", "center", json::object(), op::Center{}},
        {"window", "show", json::object(), op::SetVisible{true}},
        {"window", "hide", json::object(), op::SetVisible{false}},
        {"window", "set_focus", json::object(), op::Focus{}},
        {"window", "unminimize", json::object(), op::Unminimize{}},
        {"window",
         "set_always_on_top",
         {{"value", true}},
         op::SetFlag{WindowFlag::always_on_top, true}},
        {"window",
         "set_always_on_bottom",
         {{"value", true}},
         op::SetFlag{WindowFlag::always_on_bottom, true}},
        {"window", "set_resizable", {{"value", false}}, op::SetFlag{WindowFlag::resizable, false}},
        {"window",
         "set_maximizable",
         {{"value", false}},
         op::SetFlag{WindowFlag::maximizable, false}},
        {"window",
         "set_minimizable",
         {{"value", false}},
         op::SetFlag{WindowFlag::minimizable, false}},
        {"window", "set_closable", {{"value", false}}, op::SetFlag{WindowFlag::closable, false}},
        {"window",
         "set_decorations",
         {{"value", true}},
         op::SetFlag{WindowFlag::decorations, true}},
        {"window", "set_shadow", {{"value", false}}, op::SetFlag{WindowFlag::shadow, false}},
        {"window",
         "set_skip_taskbar",
         {{"value", true}},
         op::SetFlag{WindowFlag::skip_taskbar, true}},
        {"window", "set_theme", {{"value", "dark"}}, op::SetTheme{true}},
        {"window", "set_theme", {{"value", nullptr}}, op::SetTheme{}},
        {"window",
         "set_background_color",
         {{"color", {255, 0, 16}}},
         op::SetBackgroundColor{platform::Color{255, 0, 16, 255}}},
        {"window",
         "set_background_color",
         {{"color", "#10203040"}},
         op::SetBackgroundColor{platform::Color{16, 32, 48, 64}}},
        {"window",
         "request_user_attention",
         {{"value", "critical"}},
         op::RequestUserAttention{true}},
        {"window", "request_user_attention", {{"value", nullptr}}, op::RequestUserAttention{}},
        {"window", "set_cursor_icon", {{"value", "pointer"}}, op::SetCursorIcon{"pointer"}},
        {"window",
         "set_cursor_visible",
         {{"value", false}},
         op::SetFlag{WindowFlag::cursor_visible, false}},
        {"window",
         "set_cursor_grab",
         {{"value", true}},
         op::SetFlag{WindowFlag::cursor_grab, true}},
        {"window",
         "set_cursor_position",
         {{"value", {{"x", 5}, {"y", 6}}}},
         op::SetCursorPosition{5, 6}},
        {"window",
         "set_ignore_cursor_events",
         {{"value", true}},
         op::SetFlag{WindowFlag::ignore_cursor_events, true}},
        {"window", "set_focusable", {{"value", false}}, op::SetFlag{WindowFlag::focusable, false}},
        {"window", "set_enabled", {{"value", false}}, op::SetFlag{WindowFlag::enabled, false}},
        {"window",
         "set_visible_on_all_workspaces",
         {{"value", true}},
         op::SetFlag{WindowFlag::visible_on_all_workspaces, true}},
        {"window",
         "start_resize_dragging",
         {{"value", "SouthWest"}},
         op::StartResizeDragging{platform::ResizeDirection::south_west}},
        {"webview", "webview_show", json::object(), op::SetFlag{WindowFlag::webview_visible, true}},
        {"webview", "webview_hide", json::object(),
         op::SetFlag{WindowFlag::webview_visible, false}},
        {"webview", "set_webview_zoom", {{"value", 1.25}}, op::SetZoom{1.25}},
        {"webview", "set_webview_background_color", {{"color", nullptr}}, op::SetBackgroundColor{}},
        {"webview", "set_webview_focus", json::object(), op::FocusWebView{}},
        {"webview", "set_webview_size", {{"value", logical_size}}, op::SetSize{400, 300}},
        {"webview", "clear_all_browsing_data", json::object(), op::ClearBrowsingData{}},

    };
}

} // namespace orvix::testing
