#include "orvix/platform/applications.hpp"

#include "orvix/platform/linux/owned.hpp"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <string>
#include <unistd.h>

namespace orvix::platform {
namespace {

using AppInfo = linux_desktop::Ref<GDesktopAppInfo>;

void free_applications(GList* list) {
    g_list_free_full(list, g_object_unref);
}
using Applications = linux_desktop::Owned<GList, free_applications>;

// By desktop-file id first, then by the name the application shows.
AppInfo find_application(const std::string& name) {
    const std::string id = name.ends_with(".desktop") ? name : name + ".desktop";
    if (GDesktopAppInfo* info = g_desktop_app_info_new(id.c_str())) {
        return AppInfo::adopt(info);
    }
    const Applications all(g_app_info_get_all());
    AppInfo found;
    for (GList* item = all.get(); item != nullptr && !found; item = item->next) {
        GAppInfo* info = G_APP_INFO(item->data);
        if (G_IS_DESKTOP_APP_INFO(info) && name == g_app_info_get_name(info)) {
            found = AppInfo::retain(G_DESKTOP_APP_INFO(info));
        }
    }
    return found;
}

std::string as_uri(std::string_view target) {
    if (!target.starts_with('/')) {
        return std::string(target); // a URL already
    }
    const linux_desktop::String uri(
        g_filename_to_uri(std::string(target).c_str(), nullptr, nullptr));
    return uri ? uri.get() : std::string(target);
}

} // namespace

Result<void> open_with_application(std::string_view name, std::string_view target) {
    const AppInfo application = find_application(std::string(name));
    if (!application) {
        return fail("unknown program " + std::string(name));
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        return fail(g_strerror(errno));
    }
    const std::string uri = as_uri(target);
    GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
    GError* failure = nullptr;
    // The toolkit's spawn leaves the program no child of ours (an intermediate child reaps
    // it) and closes every descriptor but the three streams given; a session of its own
    // keeps it from the shell's process group and terminal.
    const bool started = g_desktop_app_info_launch_uris_as_manager_with_fds(
        application.get(), &uris, nullptr, G_SPAWN_SEARCH_PATH, +[](gpointer) { setsid(); },
        nullptr, nullptr, nullptr, null, null, null, &failure);
    close(null);
    const linux_desktop::ErrorPtr error(failure);
    if (!started) {
        return fail(error ? error->message : "the application did not start");
    }
    return {};
}

} // namespace orvix::platform
