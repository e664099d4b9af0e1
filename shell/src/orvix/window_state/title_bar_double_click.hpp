#pragma once

#include <optional>
#include <string_view>

namespace orvix {

// What a double click on a window's title bar does.
enum class TitleBarDoubleClick { toggle_maximize, minimize, nothing };

// As macOS's setting has it (System Settings, Desktop & Dock, "Double-click a window's title
// bar to"): AppleActionOnDoubleClick is "Maximize" (Zoom) or "Fill" (macOS 15), "Minimize" or
// "None"; before it existed, AppleMiniaturizeOnDoubleClick said whether to minimize. Zoom when
// neither is set, as macOS does. Fill takes the screen's free area, which is what this
// window's zoom does.
constexpr TitleBarDoubleClick title_bar_double_click(std::optional<std::string_view> action,
                                                     std::optional<bool> minimize) {
    if (action) {
        if (*action == "Minimize") {
            return TitleBarDoubleClick::minimize;
        }
        if (*action == "None") {
            return TitleBarDoubleClick::nothing;
        }
        return TitleBarDoubleClick::toggle_maximize;
    }
    return minimize.value_or(false) ? TitleBarDoubleClick::minimize
                                    : TitleBarDoubleClick::toggle_maximize;
}

} // namespace orvix
