// The minimal program with engine settings chosen by name, to measure what each one saves: one
// undecorated 800x600 window holding a web view that loads the address it is given. With no
// setting it does what bench_minimal_page does, through the same calls that a setting changes.
//
// Usage: bench_engine_settings [--fixed-number] <page address> [setting...]
//        bench_engine_settings --list
// --fixed-number makes the page's random source return a constant, so that two screenshots of
// Kāvo's page can be compared. --list prints each setting's name and the change it makes.

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>
#include <webkit2/webkit2.h>

namespace {

// What a setting changes, at the moment the engine reads it. Unused steps stay null.
struct Setting {
    // The only part a command line refers to: find_setting compares it exactly, case included, and
    // --list prints it.
    std::string_view name;
    const char* change;                       // the call, as the shell would make it
    // Null means the setting leaves the environment alone, and value is then never read. Otherwise
    // value applies, "1" unless the entry gives its own, as env-gdk-gl-disable does with
    // "disable".
    const char* variable = nullptr;           // set before the toolkit starts,
    const char* value = "1";                  // to this
    // Returns a new reference that main takes over and releases. At most one chosen setting may
    // have this step.
    WebKitWebContext* (*context)() = nullptr; // builds the context instead of the default
    // Runs on whichever context was settled on, so cache-model also works together with
    // memory-only-data or memory-pressure-60mb.
    void (*on_context)(WebKitWebContext*) = nullptr;
    const char* off = nullptr; // a boolean of WebKitSettings turned off
    // For settings that are not plain booleans, such as the acceleration policy, which is an
    // enumeration.
    void (*on_settings)(WebKitSettings*) = nullptr;
};

WebKitWebContext* ephemeral_context() {
    return webkit_web_context_new_ephemeral();
}

// The web process reacts to memory pressure from 60 MB on (conservative at half, strict at
// three quarters of the limit), checked every second instead of every thirty.
WebKitWebContext* limited_context() {
    // The web context takes its pressure settings only as a construction property, hence
    // g_object_new below instead of an ordinary constructor. The context keeps its own copy, so
    // this one can be freed on return.
    g_autoptr(WebKitMemoryPressureSettings) pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, 60);
    webkit_memory_pressure_settings_set_poll_interval(pressure, 1.0);
    return WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
}

// Initialisers must follow the order of the fields in Setting, and a field left out keeps its
// default, which main reads as nothing to do. The lambdas capture nothing, which is what lets them
// convert to plain function pointers. The order of entries matters only for --list.
const Setting settings[] = {
    {.name = "cache-model",
     .change = "webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER)",
     .on_context =
         [](WebKitWebContext* context) {
             webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
         }},
    {.name = "acceleration-never",
     .change = "webkit_settings_set_hardware_acceleration_policy(settings, "
               "WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER)",
     .on_settings =
         [](WebKitSettings* s) {
             webkit_settings_set_hardware_acceleration_policy(
                 s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
         }},
    {.name = "acceleration-on-demand",
     .change = "webkit_settings_set_hardware_acceleration_policy(settings, "
               "WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND)",
     .on_settings =
         [](WebKitSettings* s) {
             webkit_settings_set_hardware_acceleration_policy(
                 s, WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);
         }},
    {.name = "no-page-cache",
     .change = "webkit_settings_set_enable_page_cache(settings, FALSE)",
     .off = "enable-page-cache"},
    {.name = "no-media",
     .change = "webkit_settings_set_enable_media(settings, FALSE)",
     .off = "enable-media"},
    {.name = "no-webgl",
     .change = "webkit_settings_set_enable_webgl(settings, FALSE)",
     .off = "enable-webgl"},
    {.name = "no-webaudio",
     .change = "webkit_settings_set_enable_webaudio(settings, FALSE)",
     .off = "enable-webaudio"},
    {.name = "no-media-stream",
     .change = "webkit_settings_set_enable_media_stream(settings, FALSE)",
     .off = "enable-media-stream"},
    {.name = "no-mediasource",
     .change = "webkit_settings_set_enable_mediasource(settings, FALSE)",
     .off = "enable-mediasource"},
    {.name = "no-media-capabilities",
     .change = "webkit_settings_set_enable_media_capabilities(settings, FALSE)",
     .off = "enable-media-capabilities"},
    {.name = "no-smooth-scrolling",
     .change = "webkit_settings_set_enable_smooth_scrolling(settings, FALSE)",
     .off = "enable-smooth-scrolling"},
    {.name = "no-2d-canvas-acceleration",
     .change = "webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE)",
     .off = "enable-2d-canvas-acceleration"},
    {.name = "no-html5-database",
     .change = "webkit_settings_set_enable_html5_database(settings, FALSE)",
     .off = "enable-html5-database"},
    {.name = "no-site-specific-quirks",
     .change = "webkit_settings_set_enable_site_specific_quirks(settings, FALSE)",
     .off = "enable-site-specific-quirks"},
    {.name = "no-hyperlink-auditing",
     .change = "webkit_settings_set_enable_hyperlink_auditing(settings, FALSE)",
     .off = "enable-hyperlink-auditing"},
    {.name = "memory-only-data",
     .change = "webkit_web_context_new_ephemeral() (no disk cache, no data on disk)",
     .context = ephemeral_context},
    {.name = "memory-pressure-60mb",
     .change = "web context property \"memory-pressure-settings\": limit 60 MB, poll 1 s",
     .context = limited_context},
    {.name = "env-no-compositing",
     .change = "g_setenv(\"WEBKIT_DISABLE_COMPOSITING_MODE\", \"1\", TRUE) before gtk_init",
     .variable = "WEBKIT_DISABLE_COMPOSITING_MODE"},
    {.name = "env-no-dmabuf-renderer",
     .change = "g_setenv(\"WEBKIT_DISABLE_DMABUF_RENDERER\", \"1\", TRUE) before gtk_init",
     .variable = "WEBKIT_DISABLE_DMABUF_RENDERER"},
    {.name = "env-skia-cpu-rendering",
     .change = "g_setenv(\"WEBKIT_SKIA_ENABLE_CPU_RENDERING\", \"1\", TRUE) before gtk_init",
     .variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING"},
    {.name = "env-gdk-gl-disable",
     .change = "g_setenv(\"GDK_GL\", \"disable\", TRUE) before gtk_init",
     .variable = "GDK_GL",
     .value = "disable"},
};

// The pointer leads into the static table, so it stays valid for the whole run and main can
// collect it without copying. An unknown name gives null.
const Setting* find_setting(std::string_view name) {
    for (const Setting& setting : settings) {
        if (setting.name == name) {
            return &setting;
        }
    }
    return nullptr;
}

// Replaces the page's random source before its own script runs.
constexpr const char* kFixedNumber =
    "crypto.getRandomValues = (array) => { array.fill(42); return array; };";

// Returns the exit status, so that main can pass it straight on. The program name is given twice
// because the format has two usage lines.
int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--fixed-number] <page address> [setting...]\n       %s --list\n",
                 program, program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before gtk_init, so the list can be printed without a display. It is recognised
    // only as the sole argument.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Setting& setting : settings) {
            // A string_view need not end in a null character, so its length is passed as the
            // precision, which printf expects as an int.
            std::printf("%.*s\t%s\n", static_cast<int>(setting.name.size()), setting.name.data(),
                        setting.change);
        }
        return 0;
    }
    // Index of the next unread argument. With "--fixed-number <address> no-webgl" the flag moves
    // it to 2, the address is taken from there, and the settings start at 3.
    int next = 1;
    const bool fixed_number = next < argc && std::strcmp(argv[next], "--fixed-number") == 0;
    if (fixed_number) {
        ++next;
    }
    if (next >= argc) {
        return usage(argv[0]);
    }
    const char* address = argv[next++];
    std::vector<const Setting*> chosen;
    // Every name is resolved before any setting takes effect, so a misspelt one ends the program
    // before a window appears. Command line order is kept, and with it the order in which the
    // steps below run.
    for (; next < argc; ++next) {
        const Setting* setting = find_setting(argv[next]);
        if (setting == nullptr) {
            std::fprintf(stderr, "%s: no setting named %s (see --list)\n", argv[0], argv[next]);
            return 2;
        }
        chosen.push_back(setting);
    }

    // Must stay ahead of gtk_init, and ahead of the engine's processes, which inherit this
    // environment. TRUE replaces a value already set in the calling shell.
    for (const Setting* setting : chosen) {
        if (setting->variable != nullptr) {
            g_setenv(setting->variable, setting->value, TRUE);
        }
    }
    gtk_init(nullptr, nullptr);

    g_autoptr(WebKitWebContext) context = nullptr;
    for (const Setting* setting : chosen) {
        if (setting->context != nullptr) {
            // A second builder would replace the first one's context and silently drop its effect,
            // so memory-only-data together with memory-pressure-60mb exits with 2. Naming one of
            // them twice does the same.
            if (context != nullptr) {
                std::fprintf(stderr, "%s: two settings build the web context\n", argv[0]);
                return 2;
            }
            context = setting->context();
        }
    }
    if (context == nullptr) {
        // The default context is only borrowed from the library. The added reference balances the
        // one that g_autoptr drops when main returns.
        context = WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_context_get_default()));
    }
    g_autoptr(WebKitSettings) engine = webkit_settings_new();
    // Both objects are complete before the view is built from them. Where two settings touch the
    // same property the later one wins: acceleration-never followed by acceleration-on-demand
    // leaves the on-demand policy.
    for (const Setting* setting : chosen) {
        if (setting->on_context != nullptr) {
            setting->on_context(context);
        }
        if (setting->off != nullptr) {
            // Setting the property by name lets the table hold a string instead of one function
            // for each boolean.
            g_object_set(engine, setting->off, FALSE, nullptr);
        }
        if (setting->on_settings != nullptr) {
            setting->on_settings(engine);
        }
    }
    g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
    if (fixed_number) {
        // The two null lists put no restriction on addresses, so the script runs whatever page is
        // given, but in its top frame only. It has to be added before the load begins to reach the
        // first document.
        g_autoptr(WebKitUserScript) script =
            webkit_user_script_new(kFixedNumber, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "minimal page");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    // Closing the window ends gtk_main, after which main returns and the g_autoptr references are
    // released.
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // The context and the content manager can be given only while the view is being constructed,
    // so all three objects are passed here.
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", engine,
                                "user-content-manager", content, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    // This only starts the load; it proceeds once gtk_main runs the event loop.
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
