/*
 * Connects the page view to its inspector and to changes in the frontend folder. The constructor
 * sets up the key handler and one monitor per folder; from then on each settled change restarts a
 * timer in on_change, and reload runs once the timer is left alone. The callbacks get this object
 * as a bare pointer, so it must stay in place while they are connected.
 */
#include "orvix/platform/gtk/development.hpp"

#include <filesystem>
#include <system_error>

namespace orvix::platform::gtk {
namespace {

// An editor's save comes as several events: they make one reload.
constexpr guint kSettleMs = 150;

} // namespace

Development::Development(WebKitWebView* view, GtkWindow* window, const std::string& folder)
    : view_(view) {
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
    connections_.push_back(connect(window, "key-press-event", on_key, this));

    std::vector<std::filesystem::path> folders{folder};
    std::error_code error;
    // The walk does not yield `folder` itself, hence the list starts with it. An error ends the
    // walk but keeps the folders found so far.
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored)) {
            folders.push_back(it->path());
        }
    }
    for (const auto& path : folders) {
        const auto file = Ref<GFile>::adopt(g_file_new_for_path(path.c_str()));
        // A monitor covers one folder and not those below, so each gets its own. It must be kept,
        // as releasing it ends the watch; a folder that cannot be watched is passed over.
        auto monitor = Ref<GFileMonitor>::adopt(
            g_file_monitor_directory(file.get(), G_FILE_MONITOR_NONE, nullptr, nullptr));
        if (monitor) {
            connections_.push_back(connect(monitor.get(), "changed", on_change, this));
            monitors_.push_back(std::move(monitor));
        }
    }
}

void Development::on_change(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer self) {
    auto& development = *static_cast<Development*>(self);
    const bool settled = event == G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT ||
                         event == G_FILE_MONITOR_EVENT_CREATED ||
                         event == G_FILE_MONITOR_EVENT_DELETED;
    if (!settled) {
        return;
    }
    // Replacing the timer cancels the one before: events at 0, 40 and 90 ms give a single reload
    // at about 240 ms.
    development.pending_.reset(g_timeout_source_new(kSettleMs));
    g_source_set_callback(development.pending_.get(), reload, self, nullptr);
    g_source_attach(development.pending_.get(), nullptr);
}

gboolean Development::reload(gpointer self) {
    auto& development = *static_cast<Development*>(self);
    // Empties `pending_` while its source is running; the source itself is released when this
    // function returns.
    const auto done = std::move(development.pending_);
    webkit_web_view_reload(development.view_);
    return G_SOURCE_REMOVE;
}

gboolean Development::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
    if (event->keyval != GDK_KEY_F12) {
        return FALSE;
    }
    auto& development = *static_cast<Development*>(self);
    webkit_web_inspector_show(webkit_web_view_get_inspector(development.view_));
    return TRUE;
}

// Dropping our reference alone would leave the source attached to the main context, to fire later
// with a dangling `self`; destroying it first detaches it.
void Development::drop_source(GSource* source) {
    g_source_destroy(source);
    g_source_unref(source);
}

} // namespace orvix::platform::gtk
