// The freedesktop file-manager interface on the session bus, which the file managers of the
// Linux desktops answer; D-Bus starts one when none runs but one is installed.

#include "orvix/platform/file_manager.hpp"

#include "orvix/platform/linux/owned.hpp"

#include <gio/gio.h>
#include <vector>

namespace orvix::platform {
namespace {

using Variant = linux_desktop::Owned<GVariant, g_variant_unref>;

tl::unexpected<Error> failure(GError* raw) {
    const linux_desktop::ErrorPtr error(raw);
    return fail(error ? error->message : "the file manager did not answer");
}

} // namespace

Result<void> show_items(std::span<const std::string> file_urls) {
    GError* error = nullptr;
    const auto bus = linux_desktop::Ref<GDBusConnection>::adopt(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        return failure(error);
    }
    std::vector<const char*> uris;
    for (const std::string& url : file_urls) {
        uris.push_back(url.c_str());
    }
    uris.push_back(nullptr);
    // A floating value: the call takes it over.
    GVariant* arguments = g_variant_new("(^ass)", uris.data(), "");
    const Variant reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, &error));
    if (!reply) {
        return failure(error);
    }
    return {};
}

} // namespace orvix::platform
