#pragma once

#include "orvix/platform/window_operation.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace orvix::platform::gtk {

// Carries out a setter of the window group on a window and its web view. `held_press` is the
// main-button press still held on the web view, if any: a resize from the page starts from it.
// What the display server does not let a client do (a position or a pointer warp on Wayland)
// GTK leaves undone.
void apply_operation(GtkWindow* window, WebKitWebView* view, const GdkEvent* held_press,
                     const WindowOperation& operation);

} // namespace orvix::platform::gtk
