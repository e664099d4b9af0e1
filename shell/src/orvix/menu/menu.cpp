/*
 * Builds the default application menu as plain data and turns Linux key presses back into shell
 * actions through such data. A fixed table gives the label, key and selector of each predefined
 * item, and default_menu copies its rows into submenus, completing some labels with the
 * application name. linux_shortcut_action walks a finished menu, compares each item's key with the
 * press after translating the modifiers, and maps the matching selector to an action. No state is
 * kept between calls, so apart from F11 the menu passed in decides which shortcuts exist.
 */
#include "orvix/menu/menu.hpp"

#include <algorithm>
#include <array>

namespace orvix {
namespace {

struct Predefined {
    PredefinedType type;
    std::string_view label; // for About, Hide and Quit, the prefix of the application name
    char key;               // '\0': no key equivalent
    ModifierMask modifiers;
    std::string_view action;
    bool named; // the label is completed with the application name
};

// Rows are looked up by type, so their order is free, but each PredefinedType needs one: item()
// relies on finding it.
constexpr std::array kPredefinedItems{
    Predefined{PredefinedType::about, "About ", '\0', 0, "", true},
    Predefined{PredefinedType::services, "Services", '\0', 0, "", false},
    Predefined{PredefinedType::hide, "Hide ", 'H', modifier::command, "hide:", true},
    Predefined{PredefinedType::hide_others, "Hide Others", 'H',
               modifier::option | modifier::command, "hideOtherApplications:", false},
    Predefined{PredefinedType::quit, "Quit ", 'Q', modifier::command, "terminate:", true},
    Predefined{PredefinedType::close_window, "C&lose Window", 'W', modifier::command,
               "performClose:", false},
    Predefined{PredefinedType::undo, "Undo", 'Z', modifier::command, "undo:", false},
    Predefined{PredefinedType::redo, "Redo", 'Z', modifier::shift | modifier::command,
               "redo:", false},
    Predefined{PredefinedType::cut, "Cu&t", 'X', modifier::command, "cut:", false},
    Predefined{PredefinedType::copy, "&Copy", 'C', modifier::command, "copy:", false},
    Predefined{PredefinedType::paste, "&Paste", 'V', modifier::command, "paste:", false},
    Predefined{PredefinedType::select_all, "Select &All", 'A', modifier::command,
               "selectAll:", false},
    Predefined{PredefinedType::toggle_full_screen, "Toggle Full Screen", 'F',
               modifier::control | modifier::command, "toggleFullScreen:", false},
    Predefined{PredefinedType::minimize, "&Minimize", 'M', modifier::command,
               "performMiniaturize:", false},
    Predefined{PredefinedType::zoom, "Zoom", '\0', 0, "performZoom:", false},
};

// The result is a view into `text` and must not outlive it. Empty or blank text gives an empty
// view.
std::string_view trim(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

PredefinedItem item(PredefinedType type, std::string_view app_name) {
    const auto& entry = *std::ranges::find(kPredefinedItems, type, &Predefined::type);
    std::string stored{entry.label};
    if (entry.named) {
        // With no application name "Quit " ends up as "Quit". The trimmed view points into the
        // temporary sum, which lives until the end of this statement, long enough to be copied.
        stored = trim(stored + std::string{app_name});
    }
    std::optional<KeyEquivalent> key;
    if (entry.key != '\0') {
        key = key_equivalent(entry.key, entry.modifiers);
    }
    // Has to come before `stored` is moved into the result.
    auto label = shown_label(stored);
    return {type, std::move(stored), std::move(label), key, std::string{entry.action}, {}};
}

// Menu modifiers as the Linux modifiers that stand in for them.
ModifierMask linux_modifiers(ModifierMask menu) {
    // The two sets number their bits differently (bit 2 is Control in a menu but Alt in a key
    // press), so the mask cannot be passed through. Redo's Shift and Command, 8 | 1, become Shift
    // and Control, 2 | 1.
    ModifierMask keys = 0;
    if ((menu & modifier::command) != 0) {
        keys |= key_modifier::control;
    }
    if ((menu & modifier::control) != 0) {
        keys |= key_modifier::super;
    }
    if ((menu & modifier::option) != 0) {
        keys |= key_modifier::alt;
    }
    if ((menu & modifier::shift) != 0) {
        keys |= key_modifier::shift;
    }
    return keys;
}

// Only window-level actions are the shell's on Linux; the rest belong to the web view or
// have no meaning there.
std::optional<ShellAction> shell_action(std::string_view action) {
    if (action == "terminate:") {
        return ShellAction::quit;
    }
    if (action == "performClose:") {
        return ShellAction::close_window;
    }
    if (action == "performMiniaturize:") {
        return ShellAction::minimize;
    }
    if (action == "hide:") {
        return ShellAction::hide;
    }
    if (action == "toggleFullScreen:") {
        return ShellAction::toggle_fullscreen;
    }
    return std::nullopt;
}

// The modifiers must match exactly: Control+W closes the window, Control+Shift+W does not. A named
// key such as "F11" is longer than one character and never matches.
bool triggers(const KeyEquivalent& key, const KeyPress& press) {
    return press.key.size() == 1 && press.key.front() == key.key &&
           press.modifiers == linux_modifiers(key.modifiers);
}

} // namespace

KeyEquivalent key_equivalent(char key, ModifierMask modifiers) {
    if (key >= 'A' && key <= 'Z') {
        key = static_cast<char>(key - 'A' + 'a');
    }
    // Shift and Meta, 8 | 16, become Shift and Command, 8 | 1.
    if ((modifiers & modifier::meta) != 0) {
        modifiers = (modifiers & ~modifier::meta) | modifier::command;
    }
    return {key, modifiers};
}

// "C&lose Window" gives "Close Window" and "A && B" gives "A & B"; a lone "&" at the end is
// dropped.
std::string shown_label(std::string_view stored) {
    std::string shown;
    shown.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '&') {
            shown += stored[i];
        } else if (i + 1 < stored.size() && stored[i + 1] == '&') {
            shown += '&';
            // Steps over the second "&" of the pair, which would otherwise be read as a marker of
            // its own.
            ++i;
        }
    }
    return shown;
}

Menu default_menu(const PackageInfo& package, std::string_view app_name) {
    using enum PredefinedType;
    const auto make = [app_name](PredefinedType type) -> MenuItem { return item(type, app_name); };

    // Built apart from the other items because it alone carries the panel's contents. Its label
    // uses `app_name`, the panel the package name.
    auto about_item = item(about, app_name);
    about_item.about = AboutInfo{package.name, to_string(package.version)};

    Menu menu;
    menu.submenus = {
        {package.name,
         true,
         std::nullopt,
         {std::move(about_item), Separator{}, make(services), Separator{}, make(hide),
          make(hide_others), Separator{}, make(quit)}},
        {"File", true, std::nullopt, {make(close_window)}},
        {"Edit",
         true,
         std::nullopt,
         {make(undo), make(redo), Separator{}, make(cut), make(copy), make(paste),
          make(select_all)}},
        {"View", true, std::nullopt, {make(toggle_full_screen)}},
        {"Window",
         true,
         std::string{kWindowMenuIdentifier},
         {make(minimize), make(zoom), Separator{}, make(close_window)}},
        {"Help", true, std::string{kHelpMenuIdentifier}, {}},
    };
    return menu;
}

std::optional<ShellAction> linux_shortcut_action(const Menu& menu, const KeyPress& press) {
    // Tested before the menu, so F11 works even when no item toggles full screen.
    if (press.key == "F11" && press.modifiers == 0) {
        return ShellAction::toggle_fullscreen;
    }
    for (const auto& submenu : menu.submenus) {
        for (const auto& entry : submenu.items) {
            const auto* predefined = std::get_if<PredefinedItem>(&entry);
            if (predefined == nullptr || !predefined->key || !triggers(*predefined->key, press)) {
                continue;
            }
            // A matching item without a shell action does not end the search. Control+C matches
            // Copy, whose "copy:" maps to nothing, so the loop runs out and the press is left to
            // the web view.
            if (auto action = shell_action(predefined->action)) {
                return action;
            }
        }
    }
    return std::nullopt;
}

} // namespace orvix
