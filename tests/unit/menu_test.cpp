/*
 * Checks the menu model that default_menu builds from package details and an application name,
 * without putting a menu on screen. The tests walk its submenus, whose entries are separators or
 * predefined items, and compare titles, labels, keys and actions with tables. The rules for labels
 * and key equivalents are also tested by themselves, on inputs the default menu does not contain.
 * The last test goes the other way, from a Linux key press through the menu to a window-level
 * action.
 */
#include "orvix/config.hpp"
#include "orvix/menu/menu.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace orvix {
namespace {

// The name set here becomes the first submenu's title and the name in the About details; neither
// follows the application name passed to default_menu.
PackageInfo package(const char* version) {
    Config config;
    config.product_name = "kavo";
    config.version = version;
    return package_info(config, "you", "A Orvix App").value();
}

// The running application's name differs from the package name here, so a title or label
// that takes the wrong one shows.
class DefaultMenu : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture object for each test, so every one starts from its own menu.
    const Menu menu = default_menu(package("2.0.4"), "Kāvo");
};

// std::get throws on a separator, so a wrong index fails the test. The reference points into the
// menu, which has to outlive it.
const PredefinedItem& predefined(const MenuItem& entry) {
    return std::get<PredefinedItem>(entry);
}

// Returns pointers into the given menu, so pass one that lives on, not a temporary. Separators are
// left out.
std::vector<const PredefinedItem*> all_items(const Menu& menu) {
    std::vector<const PredefinedItem*> items;
    for (const auto& submenu : menu.submenus) {
        for (const auto& entry : submenu.items) {
            if (const auto* item = std::get_if<PredefinedItem>(&entry)) {
                items.push_back(item);
            }
        }
    }
    return items;
}

TEST_F(DefaultMenu, SubmenusInOrderWithTheirIdentifiers) {
    struct Expected {
        const char* title;
        std::optional<std::string> identifier;
    };
    const std::vector<Expected> expected = {
        {"kavo", std::nullopt},
        {"File", std::nullopt},
        {"Edit", std::nullopt},
        {"View", std::nullopt},
        {"Window", "__orvix_window_menu__"},
        {"Help", "__orvix_help_menu__"},
    };
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(menu.submenus.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& submenu = menu.submenus[i];
        EXPECT_EQ(submenu.title, expected[i].title);
        EXPECT_TRUE(submenu.enabled) << submenu.title;
        EXPECT_EQ(submenu.identifier, expected[i].identifier) << submenu.title;
    }
}

TEST_F(DefaultMenu, ItemsInOrderWithLabelsKeysAndActions) {
    using enum PredefinedType;
    constexpr auto cmd = modifier::command;
    // A default Row is a separator, and the later members have defaults so that rows may end
    // early: About has no key and an empty action.
    struct Row {
        std::optional<PredefinedType> type; // none: a separator
        // The label before its `&` markers are taken out: `C&lose Window` is stored, `Close
        // Window` is shown.
        const char* stored = "";
        const char* shown = "";
        std::optional<KeyEquivalent> key = std::nullopt;
        const char* action = "";
    };
    const Row separator{};
    const std::vector<std::vector<Row>> expected = {
        {
            {about, "About Kāvo", "About Kāvo"},
            separator,
            {services, "Services", "Services"},
            separator,
            {hide, "Hide Kāvo", "Hide Kāvo", KeyEquivalent{'h', cmd}, "hide:"},
            {hide_others, "Hide Others", "Hide Others", KeyEquivalent{'h', modifier::option | cmd},
             "hideOtherApplications:"},
            separator,
            {quit, "Quit Kāvo", "Quit Kāvo", KeyEquivalent{'q', cmd}, "terminate:"},
        },
        {
            {close_window, "C&lose Window", "Close Window", KeyEquivalent{'w', cmd},
             "performClose:"},
        },
        {
            {undo, "Undo", "Undo", KeyEquivalent{'z', cmd}, "undo:"},
            {redo, "Redo", "Redo", KeyEquivalent{'z', modifier::shift | cmd}, "redo:"},
            separator,
            {cut, "Cu&t", "Cut", KeyEquivalent{'x', cmd}, "cut:"},
            {copy, "&Copy", "Copy", KeyEquivalent{'c', cmd}, "copy:"},
            {paste, "&Paste", "Paste", KeyEquivalent{'v', cmd}, "paste:"},
            {select_all, "Select &All", "Select All", KeyEquivalent{'a', cmd}, "selectAll:"},
        },
        {
            {toggle_full_screen, "Toggle Full Screen", "Toggle Full Screen",
             KeyEquivalent{'f', modifier::control | cmd}, "toggleFullScreen:"},
        },
        {
            {minimize, "&Minimize", "Minimize", KeyEquivalent{'m', cmd}, "performMiniaturize:"},
            {zoom, "Zoom", "Zoom", std::nullopt, "performZoom:"},
            separator,
            {close_window, "C&lose Window", "Close Window", KeyEquivalent{'w', cmd},
             "performClose:"},
        },
        {},
    };
    // The empty last list counts too: Help must be there and have no items.
    ASSERT_EQ(menu.submenus.size(), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
        const auto& items = menu.submenus[s].items;
        ASSERT_EQ(items.size(), expected[s].size()) << menu.submenus[s].title;
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(menu.submenus[s].title + " item " + std::to_string(i));
            const Row& row = expected[s][i];
            if (!row.type) {
                EXPECT_TRUE(std::holds_alternative<Separator>(items[i]));
                // A separator has no label, key or action, so the checks below do not apply to it.
                continue;
            }
            ASSERT_TRUE(std::holds_alternative<PredefinedItem>(items[i]));
            const auto& item = predefined(items[i]);
            EXPECT_EQ(item.type, *row.type);
            EXPECT_EQ(item.stored_label, row.stored);
            EXPECT_EQ(item.label, row.shown);
            EXPECT_EQ(item.key, row.key);
            EXPECT_EQ(item.action, row.action);
        }
    }
}

// True for this application name, which has no `&` of its own. A doubled `&&` is shown as a single
// `&`, so a name like `R&&D` would fail here.
TEST_F(DefaultMenu, NoShownLabelKeepsAMnemonicMarker) {
    for (const auto* item : all_items(menu)) {
        EXPECT_EQ(item->label.find('&'), std::string::npos) << item->label;
    }
}

TEST_F(DefaultMenu, OnlyAboutCarriesThePackageNameAndVersion) {
    for (const auto* item : all_items(menu)) {
        if (item->type == PredefinedType::about) {
            EXPECT_EQ(item->about, (AboutInfo{"kavo", "2.0.4"}));
        } else {
            EXPECT_FALSE(item->about) << item->label;
        }
    }
}

// The pre-release part `-rc.1` and the build part `+build.7` must both survive. The application
// name is empty, which shows that the About details do not depend on it.
TEST(Menu, AboutVersionIsTheWholeVersionText) {
    const auto menu = default_menu(package("2.1.0-rc.1+build.7"), "");
    EXPECT_EQ(predefined(menu.submenus.front().items.front()).about,
              (AboutInfo{"kavo", "2.1.0-rc.1+build.7"}));
}

// The name is joined first and the whole label trimmed after. `"  Kāvo \n"` keeps its two leading
// spaces behind the one after `About`, three in all, and loses its trailing blanks. An empty name
// leaves `About ` with a space, which is trimmed off.
TEST(Menu, ApplicationNameIsJoinedAndTrimmedInTheNamedLabels) {
    struct Case {
        const char* app_name;
        const char* about;
        const char* hide;
        const char* quit;
    };
    const Case cases[] = {
        {"", "About", "Hide", "Quit"},
        {" \t", "About", "Hide", "Quit"},
        {"  Kāvo \n", "About   Kāvo", "Hide   Kāvo", "Quit   Kāvo"},
        {"R&&D", "About R&D", "Hide R&D", "Quit R&D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app_name);
        const auto menu = default_menu(package("2.0.4"), c.app_name);
        // Separators take up positions as well, so About, Hide and Quit are at 0, 4 and 7.
        const auto& items = menu.submenus.front().items;
        EXPECT_EQ(menu.submenus.front().title, "kavo");
        EXPECT_EQ(predefined(items[0]).label, c.about);
        EXPECT_EQ(predefined(items[4]).label, c.hide);
        EXPECT_EQ(predefined(items[7]).label, c.quit);
    }
}

// Reading from the left, `&&` gives one `&` and a single `&` is dropped, also at the end. In
// `&&&x` the first two give `&` and the third goes, leaving `&x`.
TEST(Menu, ShownLabelDropsMnemonicMarkers) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"C&lose Window", "Close Window"},
        {"&Copy", "Copy"},
        {"Select &All", "Select All"},
        {"Zoom", "Zoom"},
        {"", ""},
        {"&", ""},
        {"Trailing&", "Trailing"},
        {"&&", "&"},
        {"Salt && Pepper", "Salt & Pepper"},
        {"&&&x", "&x"},
        {"&&&&", "&&"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_label(c.stored), c.shown) << '"' << c.stored << '"';
    }
}

// An upper-case letter is lowered without adding shift: `Q` with command becomes `q` with command.
// Meta and command given together merge into command, and a digit stays as it is.
TEST(Menu, KeyEquivalentIsLowerCaseWithMetaAsCommand) {
    struct Case {
        char key;
        ModifierMask modifiers;
        KeyEquivalent expected;
    };
    using namespace modifier;
    const Case cases[] = {
        {'Q', command, {'q', command}},
        {'q', meta, {'q', command}},
        {'Z', meta | shift, {'z', command | shift}},
        {'f', meta | command | control, {'f', command | control}},
        {'H', option | command, {'h', option | command}},
        {'1', command, {'1', command}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_equivalent(c.key, c.modifiers), c.expected) << c.key << ' ' << c.modifiers;
    }
}

// The menu's command key has no single counterpart here: `q` with command answers to Control, but
// `f` with control and command answers to Control and Super. F11 works although no item in the
// menu has it as its key.
TEST_F(DefaultMenu, LinuxShortcutsReachOnlyTheWindowLevelActions) {
    struct Case {
        const char* key;
        ModifierMask modifiers;
        std::optional<ShellAction> expected;
    };
    using namespace key_modifier;
    const Case cases[] = {
        {"q", control, ShellAction::quit},
        {"w", control, ShellAction::close_window},
        {"m", control, ShellAction::minimize},
        {"h", control, ShellAction::hide},
        {"f", control | super, ShellAction::toggle_fullscreen},
        {"F11", 0, ShellAction::toggle_fullscreen},
        // Editing stays with the web view.
        {"c", control, std::nullopt},
        {"x", control, std::nullopt},
        {"v", control, std::nullopt},
        {"z", control, std::nullopt},
        {"z", control | shift, std::nullopt},
        {"a", control, std::nullopt},
        // Not bound on Linux: Hide Others.
        {"h", control | alt, std::nullopt},
        // The modifiers must match exactly.
        {"q", 0, std::nullopt},
        {"q", control | shift, std::nullopt},
        {"q", super, std::nullopt},
        {"f", control, std::nullopt},
        {"F11", control, std::nullopt},
        {"", control, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linux_shortcut_action(menu, {c.key, c.modifiers}), c.expected)
            << '"' << c.key << "\" modifiers " << c.modifiers;
    }
}

} // namespace
} // namespace orvix
