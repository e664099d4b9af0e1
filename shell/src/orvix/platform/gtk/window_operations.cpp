/*
 * Carries out one window operation at a time on a GTK window and the web view inside it. The entry
 * point takes a variant and picks the matching branch by type at compile time; the longer cases go
 * to helpers for flags, centring, cursors and resize edges. Nothing is kept between calls: the
 * toolkit objects hold the resulting state, so a later operation on the same property replaces the
 * earlier one. Steps that need the window's or view's GDK surface are skipped, or use a fallback,
 * while the widget is not yet realized.
 */
#include "orvix/platform/gtk/window_operations.hpp"

#include "orvix/platform/linux/owned.hpp"

#include <cmath>
#include <type_traits>

namespace orvix::platform::gtk {
namespace {

using namespace linux_desktop;

int pixels(double logical) {
    return static_cast<int>(std::lround(logical));
}

GdkWindowEdge edge(ResizeDirection direction) {
    switch (direction) {
    case ResizeDirection::north:
        return GDK_WINDOW_EDGE_NORTH;
    case ResizeDirection::north_east:
        return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeDirection::east:
        return GDK_WINDOW_EDGE_EAST;
    case ResizeDirection::south_east:
        return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeDirection::south:
        return GDK_WINDOW_EDGE_SOUTH;
    case ResizeDirection::south_west:
        return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeDirection::west:
        return GDK_WINDOW_EDGE_WEST;
    case ResizeDirection::north_west:
        return GDK_WINDOW_EDGE_NORTH_WEST;
    }
    // Reached only by a value outside the cases above; the function still has to return an edge
    // then.
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// The cursor shown over the web view: the engine sets its own as the pointer moves over the
// page, so a cursor of the app's is set on the view's own surface, which the engine draws on.
void set_cursor(WebKitWebView* view, const char* name) {
    // The surface exists only once the view is realized. Before that the cursor request is
    // dropped, not remembered for later.
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(view));
    if (surface == nullptr) {
        return;
    }
    if (name == nullptr) {
        // A null cursor removes the one set on this surface, which then shows its parent surface's
        // cursor.
        gdk_window_set_cursor(surface, nullptr);
        return;
    }
    // The new cursor comes with a reference that is ours to drop, hence the adoption. The surface
    // takes its own reference when the cursor is set, so ours can end with this function.
    const auto cursor =
        Ref<GdkCursor>::adopt(gdk_cursor_new_from_name(gdk_window_get_display(surface), name));
    gdk_window_set_cursor(surface, cursor.get());
}

// Here `surface` may be null, as flags can be set before the window is realized. The GTK setters
// accept that; the pointer grab does not and checks for it.
void set_flag(GtkWindow* window, WebKitWebView* view, WindowFlag flag, bool on) {
    GtkWidget* widget = GTK_WIDGET(window);
    GdkWindow* surface = gtk_widget_get_window(widget);
    switch (flag) {
    case WindowFlag::always_on_top:
        gtk_window_set_keep_above(window, on);
        break;
    case WindowFlag::always_on_bottom:
        gtk_window_set_keep_below(window, on);
        break;
    case WindowFlag::resizable:
        if (!on) {
            // A window that cannot be resized takes its default size: the one it has now.
            int width = 0, height = 0;
            gtk_window_get_size(window, &width, &height);
            gtk_window_set_default_size(window, width, height);
        }
        gtk_window_set_resizable(window, on);
        break;
    case WindowFlag::closable:
        gtk_window_set_deletable(window, on);
        break;
    case WindowFlag::decorations:
        gtk_window_set_decorated(window, on);
        break;
    case WindowFlag::skip_taskbar:
        // Taskbar and pager are separate hints to the window manager, set together so that the
        // window is left out of both.
        gtk_window_set_skip_taskbar_hint(window, on);
        gtk_window_set_skip_pager_hint(window, on);
        break;
    case WindowFlag::focusable:
        gtk_window_set_accept_focus(window, on);
        break;
    case WindowFlag::enabled:
        gtk_widget_set_sensitive(widget, on);
        break;
    case WindowFlag::visible_on_all_workspaces:
        if (on) {
            gtk_window_stick(window);
        } else {
            gtk_window_unstick(window);
        }
        break;
    case WindowFlag::webview_visible:
        gtk_widget_set_visible(GTK_WIDGET(view), on);
        break;
    case WindowFlag::cursor_visible:
        // Hiding uses the same cursor slot on the view's surface as SetCursorIcon, so the later of
        // the two calls wins. Showing the pointer again clears the slot and does not bring back a
        // named cursor set earlier.
        set_cursor(view, on ? nullptr : "none");
        break;
    case WindowFlag::cursor_grab:
        if (surface != nullptr) {
            GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
            if (on) {
                // Only the pointer is grabbed, so the keyboard is unaffected. TRUE lets events
                // over the application's own windows still be reported to those windows as usual.
                // The grab's status is not passed on to the caller.
                gdk_seat_grab(seat, surface, GDK_SEAT_CAPABILITY_POINTER, TRUE, nullptr, nullptr,
                              nullptr, nullptr);
            } else {
                gdk_seat_ungrab(seat);
            }
        }
        break;
    case WindowFlag::ignore_cursor_events:
        if (on) {
            // An empty input shape: the pointer's events go to what lies below the window.
            cairo_region_t* nothing = cairo_region_create();
            // GTK copies the region, so it can be destroyed straight afterwards.
            gtk_widget_input_shape_combine_region(widget, nothing);
            cairo_region_destroy(nothing);
        } else {
            // Null removes the shape, and the whole window takes pointer events again; it is not
            // the same as an empty region.
            gtk_widget_input_shape_combine_region(widget, nullptr);
        }
        break;
    case WindowFlag::maximizable:
    case WindowFlag::minimizable:
    case WindowFlag::shadow:
        // GTK 3 has no such switch for a window: the shell keeps the first two in the
        // window's record, and the window manager draws (or leaves out) the shadow.
        break;
    }
}

// Centres the window in the work area of its monitor, which leaves out panels and docks. With an
// area at (0, 32) of 1920 by 1048 and a frame of 800 by 600, the window goes to x = 560 and y = 32
// + 224 = 256. A window larger than the area gets a negative offset and overhangs both sides.
void center(GtkWindow* window) {
    GtkWidget* widget = GTK_WIDGET(window);
    GdkWindow* surface = gtk_widget_get_window(widget);
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkMonitor* monitor = surface != nullptr ? gdk_display_get_monitor_at_window(display, surface)
                                             : gdk_display_get_primary_monitor(display);
    // A display may name no primary monitor, so the first one stands in; with no monitor at all
    // the window stays where it is.
    if (monitor == nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return;
    }
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0, height = 0;
    if (surface != nullptr) {
        // The frame extents include the window manager's decorations, so the visible frame is
        // centred and not just the content. Without a surface there is no frame yet, and the
        // window's own size is used.
        GdkRectangle frame;
        gdk_window_get_frame_extents(surface, &frame);
        width = frame.width;
        height = frame.height;
    } else {
        gtk_window_get_size(window, &width, &height);
    }
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

} // namespace

// `held_press`, when not null, must be a button event, since its button member is read directly.
// It is needed only to start a resize drag and is not kept after the call.
void apply_operation(GtkWindow* window, WebKitWebView* view, const GdkEvent* held_press,
                     const WindowOperation& operation) {
    GtkWidget* widget = GTK_WIDGET(window);
    std::visit(
        [&](const auto& op) {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<Op, operation::SetTitle>) {
                gtk_window_set_title(window, op.title.c_str());
            } else if constexpr (std::is_same_v<Op, operation::SetSize>) {
                // The default size too: it is the size of a window that cannot be resized.
                gtk_window_set_default_size(window, pixels(op.width), pixels(op.height));
                gtk_window_resize(window, pixels(op.width), pixels(op.height));
            } else if constexpr (std::is_same_v<Op, operation::SetSizeLimits>) {
                // Each call replaces all earlier limits; with none given the mask stays 0 and the
                // window is unrestricted. A single given dimension leaves the other open: only a
                // minimum width of 400 yields 400 by 0, and only a maximum width of 800 yields 800
                // by 32767.
                GdkGeometry geometry{};
                int mask = 0;
                if (op.min_width || op.min_height) {
                    geometry.min_width = pixels(op.min_width.value_or(0));
                    geometry.min_height = pixels(op.min_height.value_or(0));
                    mask |= GDK_HINT_MIN_SIZE;
                }
                if (op.max_width || op.max_height) {
                    geometry.max_width = op.max_width ? pixels(*op.max_width) : G_MAXINT16;
                    geometry.max_height = op.max_height ? pixels(*op.max_height) : G_MAXINT16;
                    mask |= GDK_HINT_MAX_SIZE;
                }
                gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                              static_cast<GdkWindowHints>(mask));
            } else if constexpr (std::is_same_v<Op, operation::SetPosition>) {
                gtk_window_move(window, pixels(op.x), pixels(op.y));
            } else if constexpr (std::is_same_v<Op, operation::Center>) {
                center(window);
            } else if constexpr (std::is_same_v<Op, operation::SetVisible>) {
                gtk_widget_set_visible(widget, op.visible);
            } else if constexpr (std::is_same_v<Op, operation::Focus>) {
                gtk_window_present(window);
            } else if constexpr (std::is_same_v<Op, operation::Unminimize>) {
                gtk_window_deiconify(window);
            } else if constexpr (std::is_same_v<Op, operation::SetFlag>) {
                set_flag(window, view, op.flag, op.on);
            } else if constexpr (std::is_same_v<Op, operation::SetTheme>) {
                // GTK's theme is the application's, not a window's.
                GtkSettings* settings = gtk_settings_get_default();
                // No value is a third state: the reset drops the application's override, so the
                // desktop's own setting applies again.
                if (op.dark) {
                    g_object_set(settings, "gtk-application-prefer-dark-theme",
                                 *op.dark ? TRUE : FALSE, nullptr);
                } else {
                    gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
                }
            } else if constexpr (std::is_same_v<Op, operation::SetBackgroundColor>) {
                // No colour means opaque white. Channels go from 0–255 to GDK's 0–1 range, so 51
                // becomes 0.2; the divisor must be a double to keep the fraction.
                const Color c = op.color.value_or(Color{255, 255, 255, 255});
                const GdkRGBA rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
                webkit_web_view_set_background_color(view, &rgba);
            } else if constexpr (std::is_same_v<Op, operation::RequestUserAttention>) {
                // Only the presence of `critical` counts: any value in it raises the hint, and an
                // absent one clears it.
                gtk_window_set_urgency_hint(window, op.critical.has_value());
            } else if constexpr (std::is_same_v<Op, operation::SetCursorIcon>) {
                set_cursor(view, op.name == "default" ? nullptr : op.name.c_str());
            } else if constexpr (std::is_same_v<Op, operation::SetCursorPosition>) {
                GdkWindow* surface = gtk_widget_get_window(widget);
                if (surface != nullptr) {
                    // The operation's position is relative to the window's surface, while the warp
                    // wants screen coordinates. With the surface at (100, 50), a position of (20,
                    // 30) puts the pointer at (120, 80).
                    int x = 0, y = 0;
                    gdk_window_get_origin(surface, &x, &y);
                    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
                    gdk_device_warp(gdk_seat_get_pointer(seat), gdk_window_get_screen(surface),
                                    x + pixels(op.x), y + pixels(op.y));
                }
            } else if constexpr (std::is_same_v<Op, operation::StartResizeDragging>) {
                // The window manager takes over the drag from a real press, and needs its button,
                // root position and timestamp. With no press held, the request does nothing.
                if (held_press != nullptr) {
                    const GdkEventButton& press = held_press->button;
                    gtk_window_begin_resize_drag(
                        window, edge(op.direction), static_cast<gint>(press.button),
                        pixels(press.x_root), pixels(press.y_root), press.time);
                }
            } else if constexpr (std::is_same_v<Op, operation::SetZoom>) {
                webkit_web_view_set_zoom_level(view, op.factor);
            } else if constexpr (std::is_same_v<Op, operation::FocusWebView>) {
                gtk_widget_grab_focus(GTK_WIDGET(view));
            } else if constexpr (std::is_same_v<Op, operation::ClearBrowsingData>) {
                // A timespan of 0 clears data of any age. The call returns before the clearing is
                // done and, with no callback, nothing reports its end. It also affects other views
                // that share this data manager.
                webkit_website_data_manager_clear(webkit_web_view_get_website_data_manager(view),
                                                  WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr,
                                                  nullptr);
            } else {
                // The condition depends on `Op`, so it fails only if this branch is instantiated:
                // an operation added to the variant without a branch here stops the build.
                static_assert(!sizeof(Op), "every operation is carried out");
            }
        },
        operation);
}

} // namespace orvix::platform::gtk
