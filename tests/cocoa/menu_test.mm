// The application menu as AppKit holds it once installed, read back from GNUstep's AppKit:
// titles, key equivalents with their modifier masks, actions and targets, the submenus the
// application is given as its Windows, Help and Services menus, and what About asks for.

#include "orvix/config.hpp"
#include "orvix/menu/menu.hpp"
#include "orvix/platform/cocoa/menu.hpp"

#import <AppKit/AppKit.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Apple's values for the About panel's option keys; GNUstep's panel reads the same keys.
NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName = @"ApplicationName";
NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion = @"ApplicationVersion";

// The application object of this test. It records what the About item asks for instead of
// showing a panel, and keeps the Help menu, for which GNUstep's application has no place.
@interface RecordingApplication : NSApplication {
    NSMenu* _help;
    NSDictionary* _aboutOptions;
    int _aboutRequests;
}
- (NSDictionary*)aboutOptions;
- (int)aboutRequests;
@end

@implementation RecordingApplication

- (void)setHelpMenu:(NSMenu*)menu {
    [menu retain];
    [_help release];
    _help = menu;
}

- (NSMenu*)helpMenu {
    return _help;
}

- (void)orderFrontStandardAboutPanelWithOptions:(NSDictionary*)options {
    [options retain];
    [_aboutOptions release];
    _aboutOptions = options;
    ++_aboutRequests;
}

- (void)orderFrontStandardAboutPanel:(id)sender {
    (void)sender;
    [_aboutOptions release];
    _aboutOptions = nil;
    ++_aboutRequests;
}

- (NSDictionary*)aboutOptions {
    return _aboutOptions;
}

- (int)aboutRequests {
    return _aboutRequests;
}

@end

namespace orvix {
namespace {

RecordingApplication* application() {
    return static_cast<RecordingApplication*>(NSApp);
}

std::string text(NSString* value) {
    return value != nil ? [value UTF8String] : "(nil)";
}

// The running application's name differs from the package name, so a label or title that
// takes the wrong one shows.
Menu kavo_menu() {
    Config config;
    config.product_name = "kavo";
    config.version = "2.0.4";
    return default_menu(package_info(config, "you", "A Orvix App").value(), "Kāvo");
}

// The key equivalent with its modifiers; nothing when the item has no key equivalent, since
// a modifier mask alone does nothing.
std::string shortcut(NSMenuItem* item) {
    const std::string key = text([item keyEquivalent]);
    if (key.empty()) {
        return key;
    }
    const NSUInteger mask = [item keyEquivalentModifierMask];
    std::string out;
    if ((mask & NSEventModifierFlagControl) != 0) {
        out += "⌃";
    }
    if ((mask & NSEventModifierFlagOption) != 0) {
        out += "⌥";
    }
    if ((mask & NSEventModifierFlagShift) != 0) {
        out += "⇧";
    }
    if ((mask & NSEventModifierFlagCommand) != 0) {
        out += "⌘";
    }
    if ((mask & ~(NSEventModifierFlagControl | NSEventModifierFlagOption |
                  NSEventModifierFlagShift | NSEventModifierFlagCommand)) != 0) {
        out += "(other modifiers)";
    }
    return out + key;
}

// One line per item: its title, shortcut, action and whether it names a target; a
// separator as "---". An item that opens a submenu shows the submenu's title instead of its
// action, which is AppKit's own.
std::vector<std::string> lines(NSMenu* menu) {
    std::vector<std::string> out;
    for (NSMenuItem* item in [menu itemArray]) {
        if ([item isSeparatorItem]) {
            out.push_back("---");
            continue;
        }
        std::string line = text([item title]);
        if (const std::string keys = shortcut(item); !keys.empty()) {
            line += " " + keys;
        }
        if ([item hasSubmenu]) {
            out.push_back(line + " [" + text([[item submenu] title]) + "]");
            continue;
        }
        if ([item action] != nullptr) {
            line += " -> " + text(NSStringFromSelector([item action]));
        }
        if ([item target] != nil) {
            line += " @target";
        }
        out.push_back(line);
    }
    return out;
}

NSMenu* submenu(const char* title) {
    return [[[NSApp mainMenu] itemWithTitle:[NSString stringWithUTF8String:title]] submenu];
}

class InstalledMenu : public ::testing::Test {
  protected:
    void SetUp() override { platform::cocoa::install_menu(kavo_menu()); }
};

TEST_F(InstalledMenu, BarHoldsTheSubmenusInOrder) {
    EXPECT_EQ(lines([NSApp mainMenu]),
              (std::vector<std::string>{"kavo [kavo]", "File [File]", "Edit [Edit]", "View [View]",
                                        "Window [Window]", "Help [Help]"}));
}

struct SubmenuCase {
    const char* title;
    std::vector<std::string> items;
};

void PrintTo(const SubmenuCase& submenu_case, std::ostream* out) {
    *out << submenu_case.title;
}

class InstalledSubmenu : public InstalledMenu, public ::testing::WithParamInterface<SubmenuCase> {};

// Every item but About goes to the responder chain: an action and no target.
TEST_P(InstalledSubmenu, ItemsCarryLabelShortcutAndAction) {
    NSMenu* menu = submenu(GetParam().title);
    ASSERT_NE(menu, nil);
    EXPECT_EQ(lines(menu), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, InstalledSubmenu,
    ::testing::Values(
        SubmenuCase{"kavo",
                    {"About Kāvo -> showAboutPanel: @target", "---", "Services [Services]", "---",
                     "Hide Kāvo ⌘h -> hide:", "Hide Others ⌥⌘h -> hideOtherApplications:", "---",
                     "Quit Kāvo ⌘q -> terminate:"}},
        SubmenuCase{"File", {"Close Window ⌘w -> performClose:"}},
        SubmenuCase{"Edit",
                    {"Undo ⌘z -> undo:", "Redo ⇧⌘z -> redo:", "---", "Cut ⌘x -> cut:",
                     "Copy ⌘c -> copy:", "Paste ⌘v -> paste:", "Select All ⌘a -> selectAll:"}},
        SubmenuCase{"View", {"Toggle Full Screen ⌃⌘f -> toggleFullScreen:"}},
        SubmenuCase{"Window",
                    {"Minimize ⌘m -> performMiniaturize:", "Zoom -> performZoom:", "---",
                     "Close Window ⌘w -> performClose:"}},
        SubmenuCase{"Help", {}}),
    [](const ::testing::TestParamInfo<SubmenuCase>& info) {
        return std::string(info.param.title);
    });

TEST_F(InstalledMenu, ApplicationIsHandedItsWindowsHelpAndServicesMenus) {
    EXPECT_EQ([NSApp windowsMenu], submenu("Window"));
    EXPECT_EQ([application() helpMenu], submenu("Help"));
    NSMenuItem* services = static_cast<NSMenuItem*>([submenu("kavo") itemWithTitle:@"Services"]);
    ASSERT_NE(services, nil);
    EXPECT_EQ([NSApp servicesMenu], [services submenu]);
}

// The panel gets the package's name and version, and nothing else: no copyright, credits
// or icon.
TEST_F(InstalledMenu, AboutAsksForThePanelWithExactlyNameAndVersion) {
    NSMenuItem* about = [submenu("kavo") itemAtIndex:0];
    const int before = [application() aboutRequests];
    ASSERT_TRUE([NSApp sendAction:[about action] to:[about target] from:about]);
    EXPECT_EQ([application() aboutRequests], before + 1);
    NSDictionary* options = [application() aboutOptions];
    ASSERT_NE(options, nil);
    EXPECT_EQ([options count], 2U);
    EXPECT_EQ(text([options objectForKey:NSAboutPanelOptionApplicationName]), "kavo");
    EXPECT_EQ(text([options objectForKey:NSAboutPanelOptionApplicationVersion]), "2.0.4");
}

TEST(MenuWithoutPackageInformation, AboutOpensThePlainPanelThroughTheResponderChain) {
    Menu menu = kavo_menu();
    std::get<PredefinedItem>(menu.submenus.front().items.front()).about.reset();
    platform::cocoa::install_menu(menu);
    NSMenuItem* about = [submenu("kavo") itemAtIndex:0];
    EXPECT_EQ(lines(submenu("kavo")).front(), "About Kāvo -> orderFrontStandardAboutPanel:");
    const int before = [application() aboutRequests];
    ASSERT_TRUE([NSApp sendAction:[about action] to:nil from:about]);
    EXPECT_EQ([application() aboutRequests], before + 1);
    EXPECT_EQ([application() aboutOptions], nil);
}

} // namespace
} // namespace orvix

int main(int argc, char** argv) {
    @autoreleasepool {
        [RecordingApplication sharedApplication];
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
}
