#pragma once

#include "orvix/platform/linux/input/resize_edge.hpp"
#include "orvix/platform/linux/owned.hpp"

#include <array>
#include <gtk/gtk.h>
#include <vector>

namespace orvix::platform::gtk {

// The pieces every Linux backend shares: owned GLib types, the main thread, input logic.
using namespace linux_desktop;

// The resize border of an undecorated window whose web view fills it. Over the border the
// pointer shows the matching resize cursor, and a main-button press there hands a resize in
// that direction to the window manager; the page sees neither. A drag the page began in the
// body keeps its pointer across the border. Connect it before anything else that handles the
// view's presses, so that a press it takes reaches nothing else.
class ResizeGrip {
  public:
    explicit ResizeGrip(GtkWidget* view);
    ResizeGrip(const ResizeGrip&) = delete;
    ResizeGrip& operator=(const ResizeGrip&) = delete;

  private:
    static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean on_leave(GtkWidget*, GdkEventCrossing* event, gpointer self);

    // The page may ask for its cursor at any time, not only as the pointer moves: over the
    // border its wish is kept for later, and the border's cursor stays.
    static void on_cursor(GdkWindow* window, GParamSpec*, gpointer self);

    ResizeEdge edge_at(GdkWindow* event_window, double x, double y) const;
    void show_cursor(ResizeEdge edge);
    void give_back_cursor(); // the cursor the page asked for last

    GtkWidget* view_;
    bool over_border_ = false;
    bool pressed_ = false; // a press taken here, whose release the page must not see either
    Ref<GdkCursor> page_cursor_;
    std::array<Ref<GdkCursor>, 9> cursors_; // by edge, made when first shown
    GdkCursor* shown_ = nullptr;            // one of cursors_, while over the border
    std::vector<Connection> connections_;
    Ref<GdkWindow> watched_; // the view's own window, whose cursor the page sets
    Connection cursor_watch_;
};

} // namespace orvix::platform::gtk
