#include "orvix/platform/gtk/wayland.hpp"

#include <gdk/gdkwayland.h>

namespace orvix::platform::gtk {

bool on_wayland(GdkDisplay* display) {
    return GDK_IS_WAYLAND_DISPLAY(display);
}

Point last_pointer_position(GdkDevice* pointer) {
    double x = 0, y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    GdkWindow* window = gdk_device_get_last_event_window(pointer);
    const int scale = window != nullptr ? gdk_window_get_scale_factor(window) : 1;
    return {x * scale, y * scale};
}

} // namespace orvix::platform::gtk
