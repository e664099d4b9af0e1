#pragma once

// What a development build adds to a window: the engine's inspector, from the context menu's
// "Inspect Element" or with F12, and a reload of the page soon after a file in the frontend
// folder changes, appears or goes.

#include "orvix/platform/linux/owned.hpp"

#include <gio/gio.h>
#include <string>
#include <vector>
#include <webkit2/webkit2.h>

namespace orvix::platform::gtk {

// The pieces every Linux backend shares: owned GLib types.
using namespace linux_desktop;

class Development {
  public:
    // Watches `folder` and the folders below it as they are now.
    Development(WebKitWebView* view, GtkWindow* window, const std::string& folder);
    Development(const Development&) = delete;
    Development& operator=(const Development&) = delete;

  private:
    static void on_change(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer self);
    static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean reload(gpointer self);
    static void drop_source(GSource* source);

    WebKitWebView* view_; // outlives this: the window holds both
    std::vector<Ref<GFileMonitor>> monitors_;
    std::vector<Connection> connections_; // after the monitors they are connected to
    Owned<GSource, drop_source> pending_; // the reload, held back while more changes come
};

} // namespace orvix::platform::gtk
