/*
 * Claims a strip along the edges of a web view for window resizing, deciding event by event
 * whether the pointer belongs to the border or the page. Each press and each motion without a
 * button held is tested by edge_at; a TRUE result stops GTK's emission before handlers connected
 * later, and FALSE lets the page have the event. A press records its outcome in pressed_, which
 * later releases and drag motions follow instead of testing the position again. Hovering swaps the
 * cursor on the view's GdkWindow, and on_cursor keeps the page's own choice aside until the
 * pointer leaves the border.
 */
#include "orvix/platform/gtk/input/resize_grip.hpp"

#include "orvix/platform/gtk/window_shadow.hpp"

namespace orvix::platform::gtk {
namespace {

constexpr guint kMainButton = 1;
// A window the window manager has tiled, wholly or by an edge, is sized by it, not by hand.
constexpr GdkWindowState kTiled = static_cast<GdkWindowState>(
    GDK_WINDOW_STATE_TILED | GDK_WINDOW_STATE_TOP_TILED | GDK_WINDOW_STATE_RIGHT_TILED |
    GDK_WINDOW_STATE_BOTTOM_TILED | GDK_WINDOW_STATE_LEFT_TILED);
constexpr GdkModifierType kButtons = static_cast<GdkModifierType>(
    GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK);

// `none` has no GDK counterpart and shares the south-east result; on_press rules it out before
// calling.
GdkWindowEdge window_edge(ResizeEdge edge) {
    switch (edge) {
    case ResizeEdge::north_west:
        return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::north:
        return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::north_east:
        return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::west:
        return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::east:
        return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::south_west:
        return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::south:
        return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::south_east:
    case ResizeEdge::none:
        break;
    }
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// The cursor font's shapes exist on every X server and map to the theme's on Wayland.
GdkCursorType cursor_type(ResizeEdge edge) {
    switch (edge) {
    case ResizeEdge::north_west:
        return GDK_TOP_LEFT_CORNER;
    case ResizeEdge::north:
        return GDK_TOP_SIDE;
    case ResizeEdge::north_east:
        return GDK_TOP_RIGHT_CORNER;
    case ResizeEdge::west:
        return GDK_LEFT_SIDE;
    case ResizeEdge::east:
        return GDK_RIGHT_SIDE;
    case ResizeEdge::south_west:
        return GDK_BOTTOM_LEFT_CORNER;
    case ResizeEdge::south:
        return GDK_BOTTOM_SIDE;
    case ResizeEdge::south_east:
    case ResizeEdge::none:
        break;
    }
    return GDK_BOTTOM_RIGHT_CORNER;
}

} // namespace

// The handlers get `this` as a plain pointer, so the grip must stay at one address while they are
// connected.
ResizeGrip::ResizeGrip(GtkWidget* view) : view_(view) {
    connections_.push_back(connect(view, "button-press-event", on_press, this));
    connections_.push_back(connect(view, "button-release-event", on_release, this));
    connections_.push_back(connect(view, "motion-notify-event", on_motion, this));
    connections_.push_back(connect(view, "leave-notify-event", on_leave, this));
}

// Window state is read afresh on each call, so maximizing or tiling counts from the next event.
// Event coordinates are relative to the GdkWindow that received them: an event from another
// window, or a view not yet realized, gives `none` rather than a wrong edge.
ResizeEdge ResizeGrip::edge_at(GdkWindow* event_window, double x, double y) const {
    GtkWidget* toplevel = gtk_widget_get_toplevel(view_);
    GdkWindow* own = gtk_widget_get_window(view_);
    GdkWindow* top = gtk_widget_get_window(toplevel);
    if (!GTK_IS_WINDOW(toplevel) || own == nullptr || top == nullptr || event_window != own) {
        return ResizeEdge::none;
    }
    // The view fills the window, so its coordinates are the window's.
    const GdkWindowState flags = gdk_window_get_state(top);
    ResizeState state;
    state.resizable = gtk_window_get_resizable(GTK_WINDOW(toplevel));
    state.decorated = shows_decorations(GTK_WINDOW(toplevel));
    state.maximized = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    state.tiled = (flags & kTiled) != 0;
    return resize_edge_at(x, y, gtk_widget_get_allocated_width(view_),
                          gtk_widget_get_allocated_height(view_), ResizeBorder{}, state);
}

gboolean ResizeGrip::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& grip = *static_cast<ResizeGrip*>(self);
    // Other buttons go to the page even over the border, and leave pressed_ as it was.
    if (event->button != kMainButton) {
        return FALSE;
    }
    const ResizeEdge edge = grip.edge_at(event->window, event->x, event->y);
    // The window manager keeps the release of a press it resizes by: each press says anew
    // whose it is.
    grip.pressed_ = edge != ResizeEdge::none;
    if (edge == ResizeEdge::none) {
        return FALSE;
    }
    // The second press of a double press is kept from the page too, but starts nothing.
    if (event->type == GDK_BUTTON_PRESS) {
        // The press's own button, place and time (and, on Wayland, its serial, which the
        // toolkit takes from the latest press) let the window manager take the pointer.
        gtk_window_begin_resize_drag(GTK_WINDOW(gtk_widget_get_toplevel(grip.view_)),
                                     window_edge(edge), static_cast<gint>(event->button),
                                     static_cast<gint>(event->x_root),
                                     static_cast<gint>(event->y_root), event->time);
    }
    return TRUE;
}

gboolean ResizeGrip::on_release(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& grip = *static_cast<ResizeGrip*>(self);
    // When the press went to the page, its release does too, even if the pointer is over the
    // border by then; otherwise the page's drag would never end.
    if (event->button != kMainButton || !grip.pressed_) {
        return FALSE;
    }
    grip.pressed_ = false;
    return TRUE;
}

gboolean ResizeGrip::on_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto& grip = *static_cast<ResizeGrip*>(self);
    // With a button down neither the edge nor the cursor is looked at, so a text selection dragged
    // from the body onto the border keeps the page's cursor.
    if ((event->state & kButtons) != 0) {
        // A drag the page began goes on wherever the pointer travels.
        return grip.pressed_ ? TRUE : FALSE;
    }
    const ResizeEdge edge = grip.edge_at(event->window, event->x, event->y);
    if (edge == ResizeEdge::none) {
        grip.give_back_cursor();
        return FALSE;
    }
    grip.show_cursor(edge);
    return TRUE;
}

// Once the pointer is outside, no motion arrives here to restore the cursor, so leaving must do
// it. The page still gets the event.
gboolean ResizeGrip::on_leave(GtkWidget*, GdkEventCrossing*, gpointer self) {
    static_cast<ResizeGrip*>(self)->give_back_cursor();
    return FALSE;
}

void ResizeGrip::show_cursor(ResizeEdge edge) {
    // Not null here: on_motion calls this only after edge_at has found the view's window.
    GdkWindow* window = gtk_widget_get_window(view_);
    // The edge's numeric value is the index, so the enumerators must stay within the array's nine
    // slots.
    auto& cursor = cursors_[static_cast<std::size_t>(edge)];
    if (!cursor) {
        cursor = Ref<GdkCursor>::adopt(
            gdk_cursor_new_for_display(gdk_window_get_display(window), cursor_type(edge)));
    }
    if (watched_.get() != window) {
        // The old connection is dropped while watched_ still holds a reference to the window it
        // was made on.
        cursor_watch_ = Connection();
        watched_ = Ref<GdkWindow>::retain(window);
        cursor_watch_ = connect(window, "notify::cursor", on_cursor, this);
    }
    // Saved only on entering the border. Moving from north to north_east finds over_border_
    // already true; saving again would record the north cursor as the page's.
    if (!over_border_) {
        page_cursor_ = Ref<GdkCursor>::retain(gdk_window_get_cursor(window));
        over_border_ = true;
    }
    // Set before the cursor changes, because the change notifies on_cursor at once, which must
    // recognise this cursor as the border's own.
    shown_ = cursor.get();
    if (gdk_window_get_cursor(window) != shown_) {
        gdk_window_set_cursor(window, shown_);
    }
}

// If the page asks for a text cursor over the border, that one is stored and the border's is set
// again. This second change re-enters the handler, where asked equals shown_, and the recursion
// ends.
void ResizeGrip::on_cursor(GdkWindow* window, GParamSpec*, gpointer self) {
    auto& grip = *static_cast<ResizeGrip*>(self);
    GdkCursor* asked = gdk_window_get_cursor(window);
    if (!grip.over_border_ || asked == grip.shown_) {
        return;
    }
    // Retained before the next call, which makes the window let go of its own reference to it.
    grip.page_cursor_ = Ref<GdkCursor>::retain(asked);
    gdk_window_set_cursor(window, grip.shown_);
}

void ResizeGrip::give_back_cursor() {
    if (!over_border_) {
        return;
    }
    // Cleared before the cursor is set, so that on_cursor ignores the resulting notification
    // instead of overriding the restored cursor.
    over_border_ = false;
    shown_ = nullptr;
    GdkWindow* window = gtk_widget_get_window(view_);
    // The view may have lost its window since the cursor was shown; the saved cursor is then just
    // released.
    if (window != nullptr) {
        gdk_window_set_cursor(window, page_cursor_.get());
    }
    page_cursor_ = Ref<GdkCursor>();
}

} // namespace orvix::platform::gtk
