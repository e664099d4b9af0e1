#include "orvix/platform/cocoa/menu.hpp"

#include "orvix/platform/cocoa/main_thread.hpp"
#include "orvix/platform/cocoa/text.hpp"

#import <AppKit/AppKit.h>

// Opens the standard About panel with the options it was made with. The About item keeps it
// as its represented object, which holds it for as long as the item lives, and names it as
// its target, which would not.
@interface OrvixAboutAction : NSObject {
    NSDictionary* _options;
}
- (instancetype)initWithOptions:(NSDictionary*)options;
- (void)showAboutPanel:(id)sender;
@end

@implementation OrvixAboutAction

- (instancetype)initWithOptions:(NSDictionary*)options {
    if ((self = [super init])) {
        _options = [options copy];
    }
    return self;
}

- (void)dealloc {
    [_options release];
    [super dealloc];
}

- (void)showAboutPanel:(id)sender {
    (void)sender;
    [NSApp orderFrontStandardAboutPanelWithOptions:_options];
}

@end

namespace orvix::platform::cocoa {
namespace {

NSEventModifierFlags modifier_flags(ModifierMask modifiers) {
    NSEventModifierFlags flags = 0;
    if ((modifiers & modifier::command) != 0) {
        flags |= NSEventModifierFlagCommand;
    }
    if ((modifiers & modifier::option) != 0) {
        flags |= NSEventModifierFlagOption;
    }
    if ((modifiers & modifier::control) != 0) {
        flags |= NSEventModifierFlagControl;
    }
    if ((modifiers & modifier::shift) != 0) {
        flags |= NSEventModifierFlagShift;
    }
    return flags;
}

// Only the pieces of information given reach the panel: no copyright, credits or icon. One
// that is not UTF-8 is left to the panel's own default.
NSDictionary* about_options(const AboutInfo& about) {
    NSMutableDictionary* options = [NSMutableDictionary dictionary];
    if (NSString* name = ns_string(about.name); name != nil) {
        [options setObject:name forKey:NSAboutPanelOptionApplicationName];
    }
    if (NSString* version = ns_string(about.version); version != nil) {
        [options setObject:version forKey:NSAboutPanelOptionApplicationVersion];
    }
    return options;
}

// An item of the model; `services` receives the Services item's submenu.
NSMenuItem* menu_item(const PredefinedItem& item, NSMenu** services) {
    NSMenuItem* built = [[[NSMenuItem alloc] initWithTitle:ns_string_or_empty(item.label)
                                                    action:nullptr
                                             keyEquivalent:@""] autorelease];
    if (item.type == PredefinedType::about && item.about) {
        OrvixAboutAction* about =
            [[[OrvixAboutAction alloc] initWithOptions:about_options(*item.about)] autorelease];
        [built setRepresentedObject:about];
        [built setTarget:about];
        [built setAction:@selector(showAboutPanel:)];
    } else if (item.type == PredefinedType::about) {
        [built setAction:@selector(orderFrontStandardAboutPanel:)];
    } else if (item.type == PredefinedType::services) {
        *services = [[[NSMenu alloc] initWithTitle:ns_string_or_empty(item.label)] autorelease];
        [built setSubmenu:*services];
    } else if (NSString* action = ns_string(item.action); action != nil) {
        [built setAction:NSSelectorFromString(action)];
    }
    if (item.key) {
        [built setKeyEquivalent:ns_string_or_empty(std::string(1, item.key->key))];
        [built setKeyEquivalentModifierMask:modifier_flags(item.key->modifiers)];
    }
    return built;
}

} // namespace

std::string running_application_name() {
    @autoreleasepool {
        return utf8([[NSRunningApplication currentApplication] localizedName]);
    }
}

void install_menu(const Menu& menu) {
    ORVIX_ASSERT_MAIN_THREAD();
    @autoreleasepool {
        NSMenu* bar = [[[NSMenu alloc] initWithTitle:@""] autorelease];
        NSMenu* windows = nil;
        NSMenu* help = nil;
        NSMenu* services = nil;
        for (const Submenu& submenu : menu.submenus) {
            NSMenu* built =
                [[[NSMenu alloc] initWithTitle:ns_string_or_empty(submenu.title)] autorelease];
            for (const MenuItem& entry : submenu.items) {
                const auto* item = std::get_if<PredefinedItem>(&entry);
                [built addItem:item != nullptr ? menu_item(*item, &services)
                                               : [NSMenuItem separatorItem]];
            }
            NSMenuItem* holder =
                [[[NSMenuItem alloc] initWithTitle:ns_string_or_empty(submenu.title)
                                            action:nullptr
                                     keyEquivalent:@""] autorelease];
            [holder setSubmenu:built];
            [holder setEnabled:submenu.enabled];
            [bar addItem:holder];
            if (submenu.identifier == kWindowMenuIdentifier) {
                windows = built;
            } else if (submenu.identifier == kHelpMenuIdentifier) {
                help = built;
            }
        }
        [NSApp setMainMenu:bar];
        if (windows != nil) {
            [NSApp setWindowsMenu:windows];
        }
        if (help != nil) {
            [NSApp setHelpMenu:help];
        }
        if (services != nil) {
            [NSApp setServicesMenu:services];
        }
    }
}

} // namespace orvix::platform::cocoa
