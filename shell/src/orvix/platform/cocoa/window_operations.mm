#include "orvix/platform/cocoa/window_operations.hpp"

#include "orvix/platform/cocoa/text.hpp"

#include <cfloat>
#include <type_traits>

namespace orvix::platform::cocoa {
namespace {

void set_style(NSWindow* window, NSWindowStyleMask bit, bool on) {
    const NSWindowStyleMask style = [window styleMask];
    // Full screen keeps the window's own style aside until it ends.
    if ((style & NSWindowStyleMaskFullScreen) != 0) {
        return;
    }
    [window setStyleMask:on ? (style | bit) : (style & ~bit)];
}

// The nearest of AppKit's cursors to a CSS cursor name; the arrow for the others.
NSCursor* cursor_named(const std::string& name) {
    if (name == "pointer") {
        return [NSCursor pointingHandCursor];
    }
    if (name == "text") {
        return [NSCursor IBeamCursor];
    }
    if (name == "crosshair") {
        return [NSCursor crosshairCursor];
    }
    if (name == "grab") {
        return [NSCursor openHandCursor];
    }
    if (name == "grabbing") {
        return [NSCursor closedHandCursor];
    }
    if (name == "ew-resize" || name == "col-resize") {
        return [NSCursor resizeLeftRightCursor];
    }
    if (name == "ns-resize" || name == "row-resize") {
        return [NSCursor resizeUpDownCursor];
    }
    if (name == "not-allowed") {
        return [NSCursor operationNotAllowedCursor];
    }
    return [NSCursor arrowCursor];
}

void set_flag(NSWindow* window, WKWebView* view, WindowFlag flag, bool on) {
    switch (flag) {
    case WindowFlag::always_on_top:
        [window setLevel:on ? NSFloatingWindowLevel : NSNormalWindowLevel];
        break;
    case WindowFlag::always_on_bottom:
        [window setLevel:on ? NSNormalWindowLevel - 1 : NSNormalWindowLevel];
        break;
    case WindowFlag::resizable:
        set_style(window, NSWindowStyleMaskResizable, on);
        break;
    case WindowFlag::minimizable:
        set_style(window, NSWindowStyleMaskMiniaturizable, on);
        break;
    case WindowFlag::closable:
        set_style(window, NSWindowStyleMaskClosable, on);
        break;
    case WindowFlag::decorations:
        set_style(window, NSWindowStyleMaskTitled, on);
        break;
    case WindowFlag::shadow:
        [window setHasShadow:on];
        break;
    case WindowFlag::ignore_cursor_events:
        [window setIgnoresMouseEvents:on];
        break;
    case WindowFlag::visible_on_all_workspaces: {
        const NSWindowCollectionBehavior behavior = [window collectionBehavior];
        [window
            setCollectionBehavior:on ? (behavior | NSWindowCollectionBehaviorCanJoinAllSpaces)
                                     : (behavior & ~NSWindowCollectionBehaviorCanJoinAllSpaces)];
        break;
    }
    case WindowFlag::webview_visible:
        [view setHidden:!on];
        break;
    case WindowFlag::cursor_visible:
        if (on) {
            [NSCursor unhide];
        } else {
            [NSCursor hide];
        }
        break;
    case WindowFlag::maximizable: // the shell keeps it in the window's record: no zoom button
    case WindowFlag::skip_taskbar:
    case WindowFlag::cursor_grab:
    case WindowFlag::focusable:
    case WindowFlag::enabled:
        break;
    }
}

} // namespace

void apply_operation(NSWindow* window, WKWebView* view, const WindowOperation& operation) {
    std::visit(
        [&](const auto& op) {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<Op, operation::SetTitle>) {
                [window setTitle:ns_string_or_empty(op.title)];
            } else if constexpr (std::is_same_v<Op, operation::SetSize>) {
                [window setContentSize:NSMakeSize(op.width, op.height)];
            } else if constexpr (std::is_same_v<Op, operation::SetSizeLimits>) {
                [window setContentMinSize:NSMakeSize(op.min_width.value_or(0),
                                                     op.min_height.value_or(0))];
                [window setContentMaxSize:NSMakeSize(op.max_width.value_or(FLT_MAX),
                                                     op.max_height.value_or(FLT_MAX))];
            } else if constexpr (std::is_same_v<Op, operation::SetPosition>) {
                // From the primary screen's top-left corner to AppKit's bottom-left one.
                NSScreen* primary = [[NSScreen screens] firstObject];
                const double height = primary != nil ? NSHeight([primary frame]) : 0;
                [window setFrameTopLeftPoint:NSMakePoint(op.x, height - op.y)];
            } else if constexpr (std::is_same_v<Op, operation::Center>) {
                [window center];
            } else if constexpr (std::is_same_v<Op, operation::SetVisible>) {
                if (op.visible) {
                    [window orderFront:nil];
                } else {
                    [window orderOut:nil];
                }
            } else if constexpr (std::is_same_v<Op, operation::Focus>) {
                [window makeKeyAndOrderFront:nil];
            } else if constexpr (std::is_same_v<Op, operation::Unminimize>) {
                [window deminiaturize:nil];
            } else if constexpr (std::is_same_v<Op, operation::SetFlag>) {
                set_flag(window, view, op.flag, op.on);
            } else if constexpr (std::is_same_v<Op, operation::SetTheme>) {
                [window setAppearance:op.dark
                                          ? [NSAppearance
                                                appearanceNamed:*op.dark ? NSAppearanceNameDarkAqua
                                                                         : NSAppearanceNameAqua]
                                          : nil];
            } else if constexpr (std::is_same_v<Op, operation::SetBackgroundColor>) {
                const Color c = op.color.value_or(Color{255, 255, 255, 255});
                [window setBackgroundColor:[NSColor colorWithSRGBRed:c.red / 255.0
                                                               green:c.green / 255.0
                                                                blue:c.blue / 255.0
                                                               alpha:c.alpha / 255.0]];
            } else if constexpr (std::is_same_v<Op, operation::RequestUserAttention>) {
                if (op.critical) {
                    [NSApp requestUserAttention:*op.critical ? NSCriticalRequest
                                                             : NSInformationalRequest];
                }
            } else if constexpr (std::is_same_v<Op, operation::SetCursorIcon>) {
                [cursor_named(op.name) set];
            } else if constexpr (std::is_same_v<Op, operation::SetZoom>) {
                if (@available(macOS 11.0, *)) {
                    [view setPageZoom:op.factor];
                }
            } else if constexpr (std::is_same_v<Op, operation::FocusWebView>) {
                [window makeFirstResponder:view];
            } else if constexpr (std::is_same_v<Op, operation::ClearBrowsingData>) {
                WKWebsiteDataStore* store = [[view configuration] websiteDataStore];
                [store removeDataOfTypes:[WKWebsiteDataStore allWebsiteDataTypes]
                           modifiedSince:[NSDate distantPast]
                       completionHandler:^{
                       }];
            } else if constexpr (std::is_same_v<Op, operation::SetCursorPosition> ||
                                 std::is_same_v<Op, operation::StartResizeDragging>) {
                // AppKit moves neither the pointer nor a window's edge for an app.
            } else {
                static_assert(!sizeof(Op), "every operation is carried out");
            }
        },
        operation);
}

} // namespace orvix::platform::cocoa
