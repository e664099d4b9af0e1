// The floors for start-up, memory and size: the least a program on this platform does to show
// a page. One undecorated 800x600 window holding a web view, loading the address it is given;
// the process ends when the window is closed. With the engine's defaults, or with --tuned the
// engine settings Kāvo runs with (drawing in software, no DMA-BUF renderer): the engine's own
// limit for such a page, which the shell's cost is read against.

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
    const bool tuned = argc == 3 && std::string_view(argv[1]) == "--tuned";
    if (argc != 2 && !tuned) {
        std::fprintf(stderr, "usage: %s [--tuned] <page address>\n", argv[0]);
        return 2;
    }
    const char* address = argv[argc - 1];
    if (tuned) {
        setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    }
    gtk_init(nullptr, nullptr);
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
