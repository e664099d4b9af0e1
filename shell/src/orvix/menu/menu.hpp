#pragma once

#include "orvix/config.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvix {

// The application menu as plain data, built once at start-up; a backend walks it and maps
// each item to its toolkit's own, and nothing in it changes afterwards.

using ModifierMask = unsigned;

// Modifiers of a key equivalent. Meta is only accepted when a shortcut is written: it is
// folded into Command, so a finished key equivalent never carries it.
namespace modifier {
inline constexpr ModifierMask command = 1U << 0;
inline constexpr ModifierMask option = 1U << 1;
inline constexpr ModifierMask control = 1U << 2;
inline constexpr ModifierMask shift = 1U << 3;
inline constexpr ModifierMask meta = 1U << 4;
} // namespace modifier

struct KeyEquivalent {
    char key = '\0'; // always lower case
    ModifierMask modifiers = 0;

    bool operator==(const KeyEquivalent&) const = default;
};

// A shortcut as written (a key in either case, modifiers that may include Meta) as the
// key equivalent an item carries.
KeyEquivalent key_equivalent(char key, ModifierMask modifiers);

enum class PredefinedType {
    about,
    services,
    hide,
    hide_others,
    quit,
    close_window,
    undo,
    redo,
    cut,
    copy,
    paste,
    select_all,
    toggle_full_screen,
    minimize,
    zoom,
};

// What the About panel is filled with: only the pieces given here reach it.
struct AboutInfo {
    std::string name;
    std::string version;

    bool operator==(const AboutInfo&) const = default;
};

struct PredefinedItem {
    PredefinedType type;
    std::string stored_label;
    std::string label; // what is shown: the stored label without its mnemonic markers
    std::optional<KeyEquivalent> key;
    // Selector sent to the responder chain with no fixed target. Empty for About, which
    // opens the About panel itself, and for Services, which only holds its submenu.
    std::string action;
    std::optional<AboutInfo> about; // set on About only
};

struct Separator {};

using MenuItem = std::variant<Separator, PredefinedItem>;

struct Submenu {
    std::string title;
    bool enabled = true;
    std::optional<std::string> identifier; // how the backend finds the Window and Help menus
    std::vector<MenuItem> items;
};

struct Menu {
    std::vector<Submenu> submenus;
};

inline constexpr std::string_view kWindowMenuIdentifier = "__orvix_window_menu__";
inline constexpr std::string_view kHelpMenuIdentifier = "__orvix_help_menu__";

// "&&" shows as "&"; any other "&" only marks a mnemonic and is dropped.
std::string shown_label(std::string_view stored);

// The menu installed when the application sets none. `app_name` is the name the system
// lists the running application under (empty when it gives none); it goes into the About,
// Hide and Quit labels, while the application submenu is titled with the package name.
Menu default_menu(const PackageInfo& package, std::string_view app_name);

// Linux keeps no menu bar: the window-level items are reached by their shortcuts alone,
// and every other shortcut is left to the web view (editing above all).

enum class ShellAction { quit, close_window, minimize, hide, toggle_fullscreen };

namespace key_modifier {
inline constexpr ModifierMask control = 1U << 0;
inline constexpr ModifierMask shift = 1U << 1;
inline constexpr ModifierMask alt = 1U << 2;
inline constexpr ModifierMask super = 1U << 3;
} // namespace key_modifier

struct KeyPress {
    std::string key;            // a lower-case character, or a named key such as "F11"
    ModifierMask modifiers = 0; // key_modifier bits
};

// The shell action a key press triggers through `menu`, with Control standing in for
// Command, Super for Control and Alt for Option; F11 also toggles full screen. Nothing when
// the press is not one of the shell's.
std::optional<ShellAction> linux_shortcut_action(const Menu& menu, const KeyPress& press);

} // namespace orvix
