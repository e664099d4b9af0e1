#pragma once

#include "orvix/platform/gtk/owned.hpp"
#include "orvix/platform/gtk/resize_edge.hpp"

#include <array>
#include <gtk/gtk.h>
#include <vector>

namespace orvix::platform::gtk {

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

    ResizeEdge edge_at(GdkWindow* event_window, double x, double y) const;
    void show_cursor(ResizeEdge edge);
    void give_back_cursor(); // the page's own cursor, as it was when the pointer came over

    GtkWidget* view_;
    bool over_border_ = false;
    bool pressed_ = false; // a press taken here, whose release the page must not see either
    Ref<GdkCursor> page_cursor_;
    std::array<Ref<GdkCursor>, 9> cursors_; // by edge, made when first shown
    std::vector<Connection> connections_;
};

} // namespace orvix::platform::gtk
