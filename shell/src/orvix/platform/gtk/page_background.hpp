#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace orvix::platform::gtk {

// Makes the window and its web view start in the page's background of the active colour
// scheme, so that from the first frame the window shows neither the toolkit's own
// background nor a white view before a dark page. Call it before the window is shown.
void start_on_page_background(GtkWindow* window, WebKitWebView* view);

// Whether the scheme the web view gives the page is dark, as the engine decides it.
bool dark_scheme(GtkWidget* widget);

} // namespace orvix::platform::gtk
