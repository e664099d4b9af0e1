#pragma once

// What the backend does differently when GTK talks to a Wayland compositor rather than an X
// server. A Wayland client has no place on the screen that it knows of, reads no window
// properties, and is never told where the pointer is outside its own windows.

#include "orvix/platform/platform.hpp"

#include <gtk/gtk.h>

namespace orvix::platform::gtk {

bool on_wayland(GdkDisplay* display);

// Where the pointer was last seen over one of the app's windows, in that window's frame
// (the frame in which a window's own position reads 0, 0), in physical pixels at that
// window's scale: all that a Wayland compositor tells a client of the pointer.
Point last_pointer_position(GdkDevice* pointer);

} // namespace orvix::platform::gtk
