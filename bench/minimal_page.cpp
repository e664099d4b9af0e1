// The floors for start-up, memory and size: the least a program on this platform does to show
// a page. One undecorated 800x600 window holding a web view, loading the address it is given;
// the process ends when the window is closed. With the engine's defaults, or with --tuned the
// engine settings Kāvo runs with (drawing in software, no DMA-BUF renderer): the engine's own
// limit for such a page, which the shell's cost is read against. With --tuned --sandbox, also
// the web process in the engine's sandbox, as Kāvo runs it: the engine so set up as Kāvo sets
// it up, whose start the shell's own cost is read against.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
    const bool tuned = argc >= 3 && std::string_view(argv[1]) == "--tuned";
    const bool sandboxed = tuned && argc == 4 && std::string_view(argv[2]) == "--sandbox";
    if (argc != 2 && !(tuned && (argc == 3 || sandboxed))) {
        std::fprintf(stderr, "usage: %s [--tuned [--sandbox]] <page address>\n", argv[0]);
        return 2;
    }
    const char* address = argv[argc - 1];
    if (tuned) {
        setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    }
    gtk_init(nullptr, nullptr);
    if (sandboxed) {
        // Without a session bus there is no accessibility bus for the engine to proxy into the
        // sandbox: it is told so, as Kāvo tells it.
        const std::string bus = std::string(g_get_user_runtime_dir()) + "/bus";
        if (!g_getenv("AT_SPI_BUS_ADDRESS") && !g_getenv("DBUS_SESSION_BUS_ADDRESS") &&
            !g_file_test(bus.c_str(), G_FILE_TEST_EXISTS)) {
            setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
        }
        webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "minimal page");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkWidget* view = webkit_web_view_new();
    if (tuned) {
        webkit_settings_set_hardware_acceleration_policy(
            webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
