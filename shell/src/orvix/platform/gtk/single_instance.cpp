// One instance per session, through the session bus: the first launch serves freedesktop's
// application interface at the app's object and owns the app's identifier as a bus name; a
// later launch finds the name taken and calls Activate on its owner, which shows its window.
// The activation data carries what the launcher gave the later launch (a Wayland activation
// token, an X11 startup id with the launch's timestamp), without which a window manager that
// guards the focus may refuse to raise a window.

#include "orvix/platform/gtk/launch_announcement.hpp"
#include "orvix/platform/gtk/wayland.hpp"
#include "orvix/platform/instance.hpp"
#include "orvix/platform/linux/activation.hpp"
#include "orvix/platform/linux/owned.hpp"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

namespace orvix::platform {
namespace {

using linux_desktop::Owned;
using linux_desktop::Ref;
using Variant = Owned<GVariant, g_variant_unref>;
using NodeInfo = Owned<GDBusNodeInfo, g_dbus_node_info_unref>;

constexpr const char* kInterface = "org.freedesktop.Application";
// Only Activate is declared: GDBus answers any other method, or other arguments, with an
// error of its own before the handler below is reached.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Application">
    <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
  </interface>
</node>)";
// A running instance that does not answer within this is taken for gone: the launch runs alone.
constexpr gint kActivateTimeoutMs = 5000;
constexpr std::uint32_t kDoNotQueue = 4;

linux_desktop::PlatformData read_platform_data(GVariant* parameters) {
    linux_desktop::PlatformData data;
    GVariant* raw = nullptr;
    g_variant_get(parameters, "(@a{sv})", &raw);
    const Variant dictionary(raw);
    GVariantIter entries;
    g_variant_iter_init(&entries, dictionary.get());
    const char* key = nullptr;
    GVariant* value_raw = nullptr;
    while (g_variant_iter_next(&entries, "{&sv}", &key, &value_raw)) {
        const Variant value(value_raw);
        if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) {
            data.emplace_back(key, g_variant_get_string(value.get(), nullptr));
        }
    }
    return data;
}

// Shows every window of the app, raised and focused: deiconified, on the current desktop,
// with the launch's id when one came, as a launch of its own would be shown.
void present_windows(const linux_desktop::PlatformData& data) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return; // the toolkit is not open yet: the first window is shown and focused anyway
    }
    const bool wayland = gtk::on_wayland(display);
    const std::string id = linux_desktop::activation_id(data, wayland);
    // The id is taken up by the next window shown (on Wayland, once).
    if (!id.empty()) {
        if (wayland) {
            gdk_wayland_display_set_startup_notification_id(display, id.c_str());
        } else if (GDK_IS_X11_DISPLAY(display)) {
            gdk_x11_display_set_startup_notification_id(display, id.c_str());
        }
    }
    const Owned<GList, g_list_free> windows(gtk_window_list_toplevels());
    for (GList* item = windows.get(); item != nullptr; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
            gtk_widget_get_visible(GTK_WIDGET(window))) {
            gtk_window_present(window);
        }
    }
    if (!id.empty()) {
        gdk_display_notify_startup_complete(display, id.c_str());
    }
}

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    present_windows(read_platform_data(parameters));
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

constexpr GDBusInterfaceVTable kVTable = {on_method_call, nullptr, nullptr, {}};

// The app's object on the bus; unregistered when this goes.
class Registration {
  public:
    Registration(Ref<GDBusConnection> bus, const std::string& path, GDBusInterfaceInfo* interface)
        : bus_(std::move(bus)),
          id_(g_dbus_connection_register_object(bus_.get(), path.c_str(), interface, &kVTable,
                                                nullptr, nullptr, nullptr)) {}
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() {
        if (id_ != 0) {
            g_dbus_connection_unregister_object(bus_.get(), id_);
        }
    }
    explicit operator bool() const { return id_ != 0; }

  private:
    Ref<GDBusConnection> bus_;
    guint id_;
};

// The name and the object, held by the first instance; the bus gives the name up with the
// connection at the latest, when the process ends.
class BusHold final : public InstanceHold {
  public:
    BusHold(Ref<GDBusConnection> bus, std::string name, std::unique_ptr<Registration> object)
        : bus_(std::move(bus)), name_(std::move(name)), object_(std::move(object)) {}
    ~BusHold() override {
        object_.reset();
        const Variant released(g_dbus_connection_call_sync(
            bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ReleaseName", g_variant_new("(s)", name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr));
    }

  private:
    Ref<GDBusConnection> bus_;
    std::string name_;
    std::unique_ptr<Registration> object_;
};

std::optional<std::uint32_t> request_name(GDBusConnection* bus, const std::string& name) {
    const Variant reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
    if (!reply) {
        return std::nullopt;
    }
    std::uint32_t code = 0;
    g_variant_get(reply.get(), "(u)", &code);
    return code;
}

// Asks the instance holding the name to show its window; true once it answered.
bool activate_running(GDBusConnection* bus, const std::string& name, const std::string& path) {
    // What the launcher gave this launch goes to the running instance, which shows the window.
    // Where the Wayland compositor takes launch notices, this launch's own notice stands in for
    // the launcher's token, which a launcher without a window of its own gets refused.
    const auto announced = gtk::announce_launch(name);
    const linux_desktop::PlatformData data = linux_desktop::launch_platform_data(
        announced ? announced->c_str() : g_getenv("XDG_ACTIVATION_TOKEN"),
        g_getenv("DESKTOP_STARTUP_ID"));
    GVariantBuilder entries;
    g_variant_builder_init(&entries, G_VARIANT_TYPE("a{sv}"));
    for (const auto& [key, value] : data) {
        g_variant_builder_add(&entries, "{sv}", key.c_str(), g_variant_new_string(value.c_str()));
    }
    const Variant reply(g_dbus_connection_call_sync(
        bus, name.c_str(), path.c_str(), kInterface, "Activate", g_variant_new("(a{sv})", &entries),
        G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NO_AUTO_START, kActivateTimeoutMs, nullptr,
        nullptr));
    return static_cast<bool>(reply);
}

} // namespace

InstanceClaim claim_instance(const std::string& identifier) {
    if (!g_dbus_is_name(identifier.c_str()) || g_dbus_is_unique_name(identifier.c_str())) {
        return {};
    }
    // No session bus: the app runs as it would without one.
    const auto bus =
        Ref<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) {
        return {};
    }
    // The shared connection would end the process with SIGTERM when the bus goes (a session
    // ending around a running app): the app ends as its user or its session ends it.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    const std::string path = linux_desktop::application_object_path(identifier);
    const NodeInfo node(g_dbus_node_info_new_for_xml(kIntrospection, nullptr));
    // Served before the name is owned, so that a launch that finds the name owned finds the
    // object too.
    auto object = std::make_unique<Registration>(
        bus, path, g_dbus_node_info_lookup_interface(node.get(), kInterface));
    if (!*object) {
        return {};
    }
    switch (linux_desktop::launch_step(request_name(bus.get(), identifier))) {
    case linux_desktop::LaunchStep::run_first:
        return {false, std::make_unique<BusHold>(bus, identifier, std::move(object))};
    case linux_desktop::LaunchStep::ask_running:
        object.reset();
        // One that does not answer (ending, or stuck) leaves this launch to run alone.
        return {activate_running(bus.get(), identifier, path), nullptr};
    case linux_desktop::LaunchStep::run_alone:
        break;
    }
    return {};
}

} // namespace orvix::platform
