// A file manager on the session bus for the opener's tests: owns org.freedesktop.FileManager1,
// answers ShowItems, and appends each call to the file named by its argument: the number of
// items, then each item on a line of its own. Prints "ready" once it owns the name.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gio/gio.h>

namespace {

constexpr char kInterface[] = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startupId" direction="in"/>
    </method>
  </interface>
</node>)";

void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer log) {
    g_autofree const gchar** uris = nullptr;
    const gchar* startup_id = nullptr;
    g_variant_get(parameters, "(^a&s&s)", &uris, &startup_id);
    std::ofstream out(static_cast<const char*>(log), std::ios::app);
    out << g_strv_length(const_cast<gchar**>(uris)) << '\n';
    for (const gchar** uri = uris; *uri != nullptr; ++uri) {
        out << *uri << '\n';
    }
    out.close();
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable kVTable = {on_call, nullptr, nullptr, {}};

void on_bus(GDBusConnection* bus, const gchar*, gpointer log) {
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                      &kVTable, log, nullptr, nullptr);
}

void on_name(GDBusConnection*, const gchar*, gpointer) {
    std::puts("ready");
    std::fflush(stdout);
}

void on_name_lost(GDBusConnection*, const gchar*, gpointer) {
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
                   on_bus, on_name, on_name_lost, argv[1], nullptr);
    g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, false);
    g_main_loop_run(loop);
}
