#include "orvix/platform/gtk/window_shadow.hpp"

#include "orvix/platform/gtk/wayland.hpp"
#include "orvix/platform/linux/owned.hpp"

namespace orvix::platform::gtk {

// The pieces every Linux backend shares: owned GLib types, the main thread, input logic.
using namespace linux_desktop;

void keep_shadow(GtkWindow* window) {
    GtkWidget* widget = GTK_WIDGET(window);
    if (!on_wayland(gtk_widget_get_display(widget))) {
        return;
    }
    // A title bar of the window's own makes the decorations the toolkit's; hidden, it takes no
    // room, and showing the window does not show it.
    GtkWidget* bar = gtk_event_box_new();
    gtk_widget_set_no_show_all(bar, TRUE);
    gtk_window_set_titlebar(window, bar);
    gtk_window_set_decorated(window, TRUE);
    // Square corners, as the page's are: the theme rounds those of a title bar.
    const auto css = Ref<GtkCssProvider>::adopt(gtk_css_provider_new());
    gtk_css_provider_load_from_data(css.get(), "decoration { border-radius: 0; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                   GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

bool shows_decorations(GtkWindow* window) {
    GtkWidget* bar = gtk_window_get_titlebar(window);
    return gtk_window_get_decorated(window) && (bar == nullptr || gtk_widget_get_visible(bar));
}

} // namespace orvix::platform::gtk
