#include "orvix/platform/gtk/page_background.hpp"

#include "orvix/platform/gtk/wayland.hpp"
#include "orvix/platform/linux/colour_scheme.hpp"
#include "orvix/platform/linux/owned.hpp"

#include <string>

namespace orvix::platform::gtk {

// The pieces every Linux backend shares: owned GLib types, the main thread, input logic.
using namespace linux_desktop;
namespace {

// The page's background in each scheme.
constexpr const char* kLight = "#ffffff";
constexpr const char* kDark = "#121212";

} // namespace

bool dark_scheme(GtkWidget* widget) {
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    g_object_get(gtk_widget_get_settings(widget), "gtk-application-prefer-dark-theme", &prefer_dark,
                 "gtk-theme-name", &theme_name, nullptr);
    const String theme(theme_name);
    const char* theme_at_start = g_getenv("GTK_THEME");
    return linux_desktop::page_is_dark(prefer_dark != FALSE, theme ? theme.get() : "",
                                       theme_at_start ? theme_at_start : "");
}

void start_on_page_background(GtkWindow* window, WebKitWebView* view) {
    const char* colour = dark_scheme(GTK_WIDGET(window)) ? kDark : kLight;
    GdkRGBA rgba;
    gdk_rgba_parse(&rgba, colour);
    // The view's own colour shows until the page paints its first frame.
    webkit_web_view_set_background_color(view, &rgba);
    // The display's own, from the mapping until the toolkit first draws (tens of ms in which
    // the window would show black). The handler and its colour go with the window. A Wayland
    // compositor shows nothing before the toolkit's first frame, and there the colour would
    // fill the transparent margin that holds the window's shadow.
    if (!on_wayland(gtk_widget_get_display(GTK_WIDGET(window)))) {
        g_signal_connect_data(
            window, "realize", G_CALLBACK(+[](GtkWidget* widget, GdkRGBA* background) {
                G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                gdk_window_set_background_rgba(gtk_widget_get_window(widget), background);
                G_GNUC_END_IGNORE_DEPRECATIONS
            }),
            gdk_rgba_copy(&rgba),
            +[](gpointer background, GClosure*) {
                gdk_rgba_free(static_cast<GdkRGBA*>(background));
            },
            G_CONNECT_AFTER);
    }
    // The window's shows from its mapping until the view draws.
    const auto css = Ref<GtkCssProvider>::adopt(gtk_css_provider_new());
    const std::string rule = std::string("window { background: ") + colour + "; }";
    gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                   GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

} // namespace orvix::platform::gtk
