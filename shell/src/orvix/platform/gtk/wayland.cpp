#include "orvix/platform/gtk/wayland.hpp"

#include "orvix/platform/linux/owned.hpp"

#include <gdk/gdkwayland.h>

namespace orvix::platform::gtk {

// The pieces every Linux backend shares: owned GLib types, the main thread, input logic.
using namespace linux_desktop;

bool on_wayland(GdkDisplay* display) {
    return GDK_IS_WAYLAND_DISPLAY(display);
}

Point last_pointer_position(GdkDevice* pointer) {
    double x = 0, y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    // Once the pointer has left, the device forgets the window it was over but not where it
    // was in it: the scale is then that of the app's first window.
    int scale = 1;
    if (GdkWindow* window = gdk_device_get_last_event_window(pointer)) {
        scale = gdk_window_get_scale_factor(window);
    } else if (const Owned<GList, g_list_free> windows{gtk_window_list_toplevels()}) {
        scale = gtk_widget_get_scale_factor(GTK_WIDGET(windows->data));
    }
    return {x * scale, y * scale};
}

} // namespace orvix::platform::gtk
