#include "orvix/command_groups/window_description.hpp"

#include <algorithm>
#include <optional>

namespace orvix {
namespace {

using nlohmann::json;
using platform::WindowFlag;
namespace op = platform::operation;

Error wrong_type(std::string_view key, std::string_view expected) {
    return Error{"invalid window description: `" + std::string(key) + "` is " +
                     std::string(expected),
                 std::source_location::current()};
}

Result<std::optional<bool>> boolean(const json& options, const char* key) {
    const auto at = options.find(key);
    if (at == options.end() || at->is_null()) {
        return std::nullopt;
    }
    if (!at->is_boolean()) {
        return tl::unexpected(wrong_type(key, "a boolean"));
    }
    return at->get<bool>();
}

Result<std::optional<double>> number(const json& options, const char* key, bool positive) {
    const auto at = options.find(key);
    if (at == options.end() || at->is_null()) {
        return std::nullopt;
    }
    if (!at->is_number() || (positive && at->get<double>() <= 0)) {
        return tl::unexpected(wrong_type(key, positive ? "a number above 0" : "a number"));
    }
    return at->get<double>();
}

Result<std::optional<std::string>> text(const json& options, const char* key) {
    const auto at = options.find(key);
    if (at == options.end() || at->is_null()) {
        return std::nullopt;
    }
    if (!at->is_string()) {
        return tl::unexpected(wrong_type(key, "a string"));
    }
    return at->get<std::string>();
}

bool label_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
}

// A page of the app: a path below its origin. An address with a scheme or a host of its own
// ("https://…", "//host/…", "data:…") would load another origin in a window of the app's.
bool own_page(std::string_view url) {
    if (url.starts_with("//") || url.find('\\') != std::string_view::npos) {
        return false;
    }
    const auto colon = url.find(':');
    return colon == std::string_view::npos || url.find_first_of("/?#") < colon;
}

} // namespace

Result<WindowDescription> read_window_description(const json& options) {
    if (!options.is_object()) {
        return fail("invalid window description: expected an object, not " + options.dump());
    }
    WindowDescription out;
    WindowConfig& config = out.config;
    auto label = text(options, "label");
    if (!label) {
        return tl::unexpected(label.error());
    }
    if (!*label || (*label)->empty()) {
        return fail("invalid window description: `label` is required");
    }
    if (!std::ranges::all_of(**label, label_character)) {
        return fail("window label `" + **label +
                    "` may hold only letters, digits and the characters -/:_");
    }
    config.label = **label;
    for (const auto& [key, into] :
         {std::pair<const char*, std::string*>{"url", &config.url}, {"title", &config.title}}) {
        auto value = text(options, key);
        if (!value) {
            return tl::unexpected(value.error());
        }
        if (*value) {
            *into = **value;
        }
    }
    if (!own_page(config.url)) {
        return fail("window url `" + config.url +
                    "` is not one of the app's pages: give a path such as \"second.html\"");
    }
    const std::pair<const char*, bool*> settings[] = {
        {"center", &config.center},           {"resizable", &config.resizable},
        {"maximizable", &config.maximizable}, {"minimizable", &config.minimizable},
        {"closable", &config.closable},       {"decorations", &config.decorations},
        {"fullscreen", &config.fullscreen},   {"focus", &config.focus},
        {"maximized", &config.maximized},     {"visible", &config.visible},
        {"shadow", &config.shadow},           {"incognito", &config.incognito},
    };
    for (const auto& [key, into] : settings) {
        auto value = boolean(options, key);
        if (!value) {
            return tl::unexpected(value.error());
        }
        *into = value->value_or(*into);
    }
    for (const auto& [key, into] :
         {std::pair<const char*, int*>{"width", &config.width}, {"height", &config.height}}) {
        auto value = number(options, key, true);
        if (!value) {
            return tl::unexpected(value.error());
        }
        if (*value) {
            *into = static_cast<int>(**value);
        }
    }
    // After the window is made: the settings the configuration record has no place for.
    const std::pair<const char*, WindowFlag> flags[] = {
        {"alwaysOnTop", WindowFlag::always_on_top},
        {"alwaysOnBottom", WindowFlag::always_on_bottom},
        {"skipTaskbar", WindowFlag::skip_taskbar},
        {"visibleOnAllWorkspaces", WindowFlag::visible_on_all_workspaces},
    };
    for (const auto& [key, flag] : flags) {
        auto value = boolean(options, key);
        if (!value) {
            return tl::unexpected(value.error());
        }
        if (value->value_or(false)) {
            out.after.push_back(op::SetFlag{flag, true});
        }
    }
    op::SetSizeLimits limits;
    const std::pair<const char*, std::optional<double>*> limit_keys[] = {
        {"minWidth", &limits.min_width},
        {"minHeight", &limits.min_height},
        {"maxWidth", &limits.max_width},
        {"maxHeight", &limits.max_height},
    };
    for (const auto& [key, into] : limit_keys) {
        auto value = number(options, key, true);
        if (!value) {
            return tl::unexpected(value.error());
        }
        *into = *value;
    }
    if (limits.min_width || limits.min_height || limits.max_width || limits.max_height) {
        out.after.push_back(limits);
    }
    auto x = number(options, "x", false), y = number(options, "y", false);
    if (!x || !y) {
        return tl::unexpected(!x ? x.error() : y.error());
    }
    if (x->has_value() != y->has_value()) {
        return fail("invalid window description: `x` and `y` go together");
    }
    if (*x && !config.center) {
        out.after.push_back(op::SetPosition{**x, **y});
    }
    auto theme = text(options, "theme");
    if (!theme) {
        return tl::unexpected(theme.error());
    }
    if (*theme && **theme != "light" && **theme != "dark") {
        return tl::unexpected(wrong_type("theme", "\"light\", \"dark\" or null"));
    }
    if (*theme) {
        out.after.push_back(op::SetTheme{**theme == "dark"});
    }
    return out;
}

} // namespace orvix
