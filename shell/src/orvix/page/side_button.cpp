#include "orvix/page/side_button.hpp"

#include <charconv>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>

namespace orvix {
namespace {

// Number literals are written without the locale, in their shortest exact form: the JSON
// library's writer does both (the standard library's floating-point to_chars is missing from
// the macOS releases the app starts on). A value that is not finite has no literal, so it
// becomes 0 rather than break the script.
std::string number(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    return nlohmann::json(value).dump();
}

std::string number(int value) {
    char text[16];
    return {text, std::to_chars(std::begin(text), std::end(text), value).ptr};
}

std::string_view boolean(bool value) {
    return value ? "true" : "false";
}

// What a release does afterwards, unless the page prevents it.
std::string_view history_step(int button) {
    switch (button) {
    case 3:
        return "history.back();";
    case 4:
        return "history.forward();";
    default:
        return "";
    }
}

} // namespace

std::string side_button_script(const SideButtonEvent& event) {
    std::string script;
    const auto add = [&script](const auto&... parts) { (script.append(parts), ...); };
    add("(function () {\n  const x = ", number(event.x), ", y = ", number(event.y), ";\n");
    add("  const target = document.elementFromPoint(x, y) || document.documentElement;\n"
        "  if (!target) return;\n");
    add("  const event = new MouseEvent(", event.press ? "'mousedown'" : "'mouseup'",
        ", {\n    bubbles: true, cancelable: true, composed: true, view: window, detail: ",
        number(event.detail), ",\n    screenX: ", number(event.screen_x),
        ", screenY: ", number(event.screen_y),
        ", clientX: x, clientY: y, movementX: 0, movementY: 0,\n    button: ", number(event.button),
        ", buttons: ", number(event.buttons), ", ctrlKey: ", boolean(event.ctrl),
        ", metaKey: ", boolean(event.meta), ", shiftKey: ", boolean(event.shift),
        ", altKey: ", boolean(event.alt), ",\n  });\n");
    const std::string_view step = event.press ? "" : history_step(event.button);
    if (step.empty()) {
        add("  target.dispatchEvent(event);\n");
    } else {
        add("  if (target.dispatchEvent(event)) ", step, "\n");
    }
    add("})();\n");
    return script;
}

} // namespace orvix
