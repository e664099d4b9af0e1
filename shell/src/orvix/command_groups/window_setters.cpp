#include "orvix/command_groups/window_setters.hpp"

#include "orvix/args.hpp"
#include "orvix/commands.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace orvix {
namespace {

using nlohmann::json;
using platform::WindowFlag;
namespace op = platform::operation;

Result<const json*> member(const Request& request, std::string_view key) {
    return detail::required_member(request, key);
}

// `value` as {width, height} or {x, y}: two finite numbers, and the unit.
struct Pair {
    double first = 0, second = 0;
    bool physical = false;
};

Result<Pair> pair_arg(const Request& request, std::string_view key, const char* first,
                      const char* second, bool positive) {
    auto value = member(request, key);
    if (!value) {
        return tl::unexpected(std::move(value.error()));
    }
    const json& v = **value;
    const auto expected = std::string("expected an object {") + first + ", " + second +
                          "} of numbers" + (positive ? " above 0" : "");
    if (!v.is_object() || !v.contains(first) || !v.contains(second) || !v[first].is_number() ||
        !v[second].is_number()) {
        return detail::invalid_args(request, key, expected);
    }
    Pair pair{v[first].get<double>(), v[second].get<double>(), false};
    if (positive && (pair.first <= 0 || pair.second <= 0)) {
        return detail::invalid_args(request, key, expected);
    }
    if (const auto type = v.find("type"); type != v.end()) {
        if (*type != "Logical" && *type != "Physical") {
            return detail::invalid_args(
                request, key, "`type` is \"Logical\" or \"Physical\", not " + type->dump());
        }
        pair.physical = *type == "Physical";
    }
    return pair;
}

Result<std::optional<Pair>> optional_size(const Request& request) {
    auto value = value_arg(request, "value");
    if (!value) {
        return tl::unexpected(std::move(value.error()));
    }
    if ((*value)->is_null()) {
        return std::optional<Pair>();
    }
    return pair_arg(request, "value", "width", "height", true).map([](Pair p) {
        return std::optional<Pair>(p);
    });
}

Result<bool> flag_arg(const Request& request) {
    return ArgumentReader<bool>::read(request, "value");
}

// One of `names`, or null when `nullable`; the index of the name, or -1 for null.
template <std::size_t N>
Result<int> choice_arg(const Request& request, std::string_view key,
                       const std::array<std::string_view, N>& names, bool nullable) {
    auto value = nullable ? value_arg(request, key) : member(request, key);
    if (!value) {
        return tl::unexpected(std::move(value.error()));
    }
    if (nullable && (*value)->is_null()) {
        return -1;
    }
    if ((*value)->is_string()) {
        const auto& text = (*value)->get_ref<const std::string&>();
        if (const auto at = std::ranges::find(names, text); at != names.end()) {
            return static_cast<int>(at - names.begin());
        }
    }
    std::string list;
    for (const auto name : names) {
        list.append(list.empty() ? "\"" : ", \"").append(name).append("\"");
    }
    return detail::invalid_args(request, key,
                                "expected one of " + list + (nullable ? " or null" : "") +
                                    ", not " + (*value)->dump());
}

// [r, g, b], [r, g, b, a] (each 0 to 255), "#rrggbb", "#rrggbbaa", or null.
Result<std::optional<platform::Color>> color_arg(const Request& request) {
    auto value = value_arg(request, "color");
    if (!value) {
        return tl::unexpected(std::move(value.error()));
    }
    const json& v = **value;
    if (v.is_null()) {
        return std::optional<platform::Color>();
    }
    std::array<int, 4> parts{0, 0, 0, 255};
    bool read = false;
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        read = std::ranges::all_of(v, [](const json& n) {
            return n.is_number_integer() && n.get<long long>() >= 0 && n.get<long long>() <= 255;
        });
        for (std::size_t i = 0; read && i < v.size(); ++i) {
            parts[i] = v[i].get<int>();
        }
    } else if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        read = text.starts_with('#') && (text.size() == 7 || text.size() == 9);
        for (std::size_t i = 0; read && 1 + 2 * i < text.size(); ++i) {
            const char* from = text.data() + 1 + 2 * i;
            const auto [end, error] = std::from_chars(from, from + 2, parts[i], 16);
            read = error == std::errc() && end == from + 2;
        }
    }
    if (!read) {
        return detail::invalid_args(request, "color",
                                    "expected [r, g, b], [r, g, b, a] (0 to 255), \"#rrggbb\", "
                                    "\"#rrggbbaa\" or null, not " +
                                        v.dump());
    }
    return platform::Color{static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                           static_cast<std::uint8_t>(parts[2]),
                           static_cast<std::uint8_t>(parts[3])};
}

template <WindowFlag F> Result<SetterRequest> set_flag(const Request& request) {
    return flag_arg(request).map([](bool on) { return SetterRequest{op::SetFlag{F, on}}; });
}

template <WindowFlag F, bool On> Result<SetterRequest> fixed_flag(const Request&) {
    return SetterRequest{op::SetFlag{F, On}};
}

template <typename Op> Result<SetterRequest> plain(const Request&) {
    return SetterRequest{Op{}};
}

template <bool Visible> Result<SetterRequest> visibility(const Request&) {
    return SetterRequest{op::SetVisible{Visible}};
}

Result<SetterRequest> set_title(const Request& request) {
    return string_arg(request, "value").map([](std::string title) {
        return SetterRequest{op::SetTitle{std::move(title)}};
    });
}

Result<SetterRequest> set_size(const Request& request) {
    return pair_arg(request, "value", "width", "height", true).map([](Pair p) {
        return SetterRequest{op::SetSize{p.first, p.second}, p.physical};
    });
}

template <LimitsPart Part> Result<SetterRequest> set_limit(const Request& request) {
    return optional_size(request).map([](std::optional<Pair> p) {
        op::SetSizeLimits limits;
        if (p && Part == LimitsPart::min) {
            limits.min_width = p->first;
            limits.min_height = p->second;
        } else if (p) {
            limits.max_width = p->first;
            limits.max_height = p->second;
        }
        return SetterRequest{limits, p && p->physical, Part};
    });
}

Result<SetterRequest> set_size_constraints(const Request& request) {
    auto value = member(request, "value");
    if (!value) {
        return tl::unexpected(std::move(value.error()));
    }
    const json& v = **value;
    op::SetSizeLimits limits;
    const std::pair<const char*, std::optional<double>*> keys[] = {
        {"minWidth", &limits.min_width},
        {"minHeight", &limits.min_height},
        {"maxWidth", &limits.max_width},
        {"maxHeight", &limits.max_height},
    };
    bool read = v.is_object();
    for (const auto& [key, into] : keys) {
        if (!read || !v.contains(key) || v[key].is_null()) {
            continue;
        }
        read = v[key].is_number() && v[key].get<double>() > 0;
        if (read) {
            *into = v[key].get<double>();
        }
    }
    if (!read) {
        return detail::invalid_args(request, "value",
                                    "expected an object of `minWidth`, `minHeight`, `maxWidth` "
                                    "and `maxHeight`, each a number above 0 or null");
    }
    return SetterRequest{limits, false, LimitsPart::both};
}

Result<SetterRequest> set_position(const Request& request) {
    return pair_arg(request, "value", "x", "y", false).map([](Pair p) {
        return SetterRequest{op::SetPosition{p.first, p.second}, p.physical};
    });
}

Result<SetterRequest> set_cursor_position(const Request& request) {
    return pair_arg(request, "value", "x", "y", false).map([](Pair p) {
        return SetterRequest{op::SetCursorPosition{p.first, p.second}, p.physical};
    });
}

Result<SetterRequest> set_theme(const Request& request) {
    constexpr std::array<std::string_view, 2> names{"light", "dark"};
    return choice_arg(request, "value", names, true).map([](int at) {
        return SetterRequest{op::SetTheme{at < 0 ? std::nullopt : std::optional<bool>(at == 1)}};
    });
}

Result<SetterRequest> request_user_attention(const Request& request) {
    constexpr std::array<std::string_view, 2> names{"informational", "critical"};
    return choice_arg(request, "value", names, true).map([](int at) {
        return SetterRequest{
            op::RequestUserAttention{at < 0 ? std::nullopt : std::optional<bool>(at == 1)}};
    });
}

Result<SetterRequest> set_background_color(const Request& request) {
    return color_arg(request).map([](std::optional<platform::Color> color) {
        return SetterRequest{op::SetBackgroundColor{color}};
    });
}

Result<SetterRequest> set_cursor_icon(const Request& request) {
    constexpr std::array<std::string_view, 34> names{
        "default",   "pointer",      "text",        "wait",          "progress",   "crosshair",
        "move",      "not-allowed",  "help",        "grab",          "grabbing",   "ew-resize",
        "ns-resize", "nesw-resize",  "nwse-resize", "col-resize",    "row-resize", "n-resize",
        "e-resize",  "s-resize",     "w-resize",    "ne-resize",     "nw-resize",  "se-resize",
        "sw-resize", "context-menu", "cell",        "vertical-text", "alias",      "copy",
        "no-drop",   "all-scroll",   "zoom-in",     "zoom-out"};
    return choice_arg(request, "value", names, false).map([&names](int at) {
        return SetterRequest{op::SetCursorIcon{std::string(names[static_cast<std::size_t>(at)])}};
    });
}

Result<SetterRequest> start_resize_dragging(const Request& request) {
    constexpr std::array<std::string_view, 8> names{"North", "NorthEast", "East", "SouthEast",
                                                    "South", "SouthWest", "West", "NorthWest"};
    return choice_arg(request, "value", names, false).map([](int at) {
        return SetterRequest{op::StartResizeDragging{static_cast<platform::ResizeDirection>(at)}};
    });
}

Result<SetterRequest> set_zoom(const Request& request) {
    auto value = member(request, "value");
    if (!value) {
        return tl::unexpected(std::move(value.error()));
    }
    if (!(*value)->is_number() || (*value)->get<double>() <= 0) {
        return detail::invalid_args(request, "value", "expected a number above 0");
    }
    return SetterRequest{op::SetZoom{(*value)->get<double>()}};
}

constexpr WindowSetter kWindowSetters[] = {
    {"set_title", set_title},
    {"set_size", set_size},
    {"set_min_size", set_limit<LimitsPart::min>},
    {"set_max_size", set_limit<LimitsPart::max>},
    {"set_size_constraints", set_size_constraints},
    {"set_position", set_position},
    {"center", plain<op::Center>},
    {"show", visibility<true>},
    {"hide", visibility<false>},
    {"set_focus", plain<op::Focus>},
    {"unminimize", plain<op::Unminimize>},
    {"set_always_on_top", set_flag<WindowFlag::always_on_top>},
    {"set_always_on_bottom", set_flag<WindowFlag::always_on_bottom>},
    {"set_resizable", set_flag<WindowFlag::resizable>},
    {"set_maximizable", set_flag<WindowFlag::maximizable>},
    {"set_minimizable", set_flag<WindowFlag::minimizable>},
    {"set_closable", set_flag<WindowFlag::closable>},
    {"set_decorations", set_flag<WindowFlag::decorations>},
    {"set_shadow", set_flag<WindowFlag::shadow>},
    {"set_skip_taskbar", set_flag<WindowFlag::skip_taskbar>},
    {"set_theme", set_theme},
    {"set_background_color", set_background_color},
    {"request_user_attention", request_user_attention},
    {"set_cursor_icon", set_cursor_icon},
    {"set_cursor_visible", set_flag<WindowFlag::cursor_visible>},
    {"set_cursor_grab", set_flag<WindowFlag::cursor_grab>},
    {"set_cursor_position", set_cursor_position},
    {"set_ignore_cursor_events", set_flag<WindowFlag::ignore_cursor_events>},
    {"set_focusable", set_flag<WindowFlag::focusable>},
    {"set_enabled", set_flag<WindowFlag::enabled>},
    {"set_visible_on_all_workspaces", set_flag<WindowFlag::visible_on_all_workspaces>},
    {"start_resize_dragging", start_resize_dragging},
};

// The web view fills its window: its size is the window's inner size.
constexpr WindowSetter kWebviewSetters[] = {
    {"webview_show", fixed_flag<WindowFlag::webview_visible, true>},
    {"webview_hide", fixed_flag<WindowFlag::webview_visible, false>},
    {"set_webview_zoom", set_zoom},
    {"set_webview_background_color", set_background_color},
    {"set_webview_focus", plain<op::FocusWebView>},
    {"set_webview_size", set_size},
    {"clear_all_browsing_data", plain<op::ClearBrowsingData>},
};

double logical(double value, double scale) {
    return scale > 0 ? value / scale : value;
}

void make_logical(platform::WindowOperation& operation, double scale) {
    std::visit(
        [scale](auto& o) {
            using Op = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<Op, op::SetSize>) {
                o.width = logical(o.width, scale);
                o.height = logical(o.height, scale);
            } else if constexpr (std::is_same_v<Op, op::SetPosition> ||
                                 std::is_same_v<Op, op::SetCursorPosition>) {
                o.x = logical(o.x, scale);
                o.y = logical(o.y, scale);
            } else if constexpr (std::is_same_v<Op, op::SetSizeLimits>) {
                for (auto* limit : {&o.min_width, &o.min_height, &o.max_width, &o.max_height}) {
                    if (*limit) {
                        **limit = logical(**limit, scale);
                    }
                }
            }
        },
        operation);
}

// What the shell answers itself (is_maximizable, the maximize toggle's "only if resizable")
// follows what was set.
void record(WindowConfig& config, const platform::WindowOperation& operation) {
    if (const auto* title = std::get_if<op::SetTitle>(&operation)) {
        config.title = title->title;
    }
    const auto* flag = std::get_if<op::SetFlag>(&operation);
    if (flag == nullptr) {
        return;
    }
    switch (flag->flag) {
    case WindowFlag::resizable:
        config.resizable = flag->on;
        break;
    case WindowFlag::maximizable:
        config.maximizable = flag->on;
        break;
    case WindowFlag::minimizable:
        config.minimizable = flag->on;
        break;
    case WindowFlag::closable:
        config.closable = flag->on;
        break;
    case WindowFlag::decorations:
        config.decorations = flag->on;
        break;
    case WindowFlag::shadow:
        config.shadow = flag->on;
        break;
    default:
        break;
    }
}

} // namespace

std::span<const WindowSetter> window_setters() {
    return kWindowSetters;
}

std::span<const WindowSetter> webview_setters() {
    return kWebviewSetters;
}

const WindowSetter* find_setter(std::string_view name) {
    for (const auto setters : {window_setters(), webview_setters()}) {
        if (const auto at = std::ranges::find(setters, name, &WindowSetter::name);
            at != setters.end()) {
            return &*at;
        }
    }
    return nullptr;
}

void carry_out(Windows::Entry& entry, SetterRequest request) {
    if (request.physical) {
        make_logical(request.operation, entry.window->state().scale);
    }
    if (auto* asked = std::get_if<op::SetSizeLimits>(&request.operation)) {
        op::SetSizeLimits& kept = entry.limits;
        if (request.limits == LimitsPart::min || request.limits == LimitsPart::both) {
            kept.min_width = asked->min_width;
            kept.min_height = asked->min_height;
        }
        if (request.limits == LimitsPart::max || request.limits == LimitsPart::both) {
            kept.max_width = asked->max_width;
            kept.max_height = asked->max_height;
        }
        *asked = kept;
    }
    record(entry.config, request.operation);
    entry.window->apply(request.operation);
}

} // namespace orvix
