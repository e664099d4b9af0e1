#pragma once

#include <gtk/gtk.h>

namespace orvix::platform::gtk {

// Gives an undecorated window the desktop's drop shadow where the toolkit has to draw it. An
// X11 window manager that composites draws one around any window; a Wayland compositor leaves
// it to the client, and GTK draws one only around client-side decorations. So on Wayland the
// window gets them with a title bar that never shows: the shadow, and the compositor's resize
// border, lie outside the content, which keeps its size and place; nothing is drawn over the
// page. Call it before the window is shown.
void keep_shadow(GtkWindow* window);

// Whether the window shows decorations: not those that only carry its shadow.
bool shows_decorations(GtkWindow* window);

} // namespace orvix::platform::gtk
