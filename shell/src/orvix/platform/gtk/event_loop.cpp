#include "orvix/platform/gtk/window.hpp"

#include <map>

namespace orvix::platform {
namespace {

using gtk::GtkWebWindow;

constexpr const char* kPageScheme = "orvix";

void answer(WebKitURISchemeRequest* request, const Response& response) {
    GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* reply =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
    webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), nullptr);
    // Every header goes into the header list, Content-Type included: set only as the
    // content type, the page's fetch would not see it. The type is set as such too:
    // without it the engine does not render the page.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
            webkit_uri_scheme_response_set_content_type(reply, value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(reply, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, reply);
    g_object_unref(reply);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void on_page_request(WebKitURISchemeRequest* request, gpointer) {
    GtkWebWindow* window = GtkWebWindow::of(webkit_uri_scheme_request_get_web_view(request));
    if (window == nullptr || !window->setup().serve) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no page here");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    answer(request, window->setup().serve(webkit_uri_scheme_request_get_uri(request)));
}

class GtkEventLoop final : public EventLoop {
  public:
    explicit GtkEventLoop(WebKitWebContext* context) : context_(context) {}
    ~GtkEventLoop() override {
        windows_.clear();
        g_object_unref(context_);
    }

    int run(std::function<void()> on_ready) override {
        on_ready_ = std::move(on_ready);
        g_idle_add_full(
            G_PRIORITY_HIGH_IDLE,
            [](gpointer self) -> gboolean {
                static_cast<GtkEventLoop*>(self)->on_ready_();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        gtk_main();
        return exit_code_;
    }

    void quit(int code) override {
        exit_code_ = code;
        if (gtk_main_level() > 0)
            gtk_main_quit();
    }

    Result<Window*> create_window(const WindowConfig& config, WebViewSetup setup,
                                  std::function<void(Window&)> on_destroyed) override {
        if (windows_.contains(config.label))
            return fail("a window with label `" + config.label + "` already exists");
        auto window = std::make_unique<GtkWebWindow>(
            config, std::move(setup), context_,
            [this, on_destroyed = std::move(on_destroyed)](GtkWebWindow& gone) {
                on_destroyed(gone);
                windows_.erase(gone.label()); // deletes the window
            });
        Window* handle = window.get();
        windows_.emplace(config.label, std::move(window));
        return handle;
    }

    std::vector<Monitor> monitors() const override {
        GdkDisplay* display = gdk_display_get_default();
        std::vector<Monitor> all;
        for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
            all.push_back(gtk::to_monitor(gdk_display_get_monitor(display, i)));
        return all;
    }

    std::optional<Monitor> primary_monitor() const override {
        GdkDisplay* display = gdk_display_get_default();
        GdkMonitor* primary = gdk_display_get_primary_monitor(display);
        // X servers without RandR outputs (Xvfb) name no primary: take the first.
        if (primary == nullptr && gdk_display_get_n_monitors(display) > 0)
            primary = gdk_display_get_monitor(display, 0);
        if (primary == nullptr)
            return std::nullopt;
        return gtk::to_monitor(primary);
    }

    std::optional<Monitor> monitor_at(Point physical) const override {
        for (const Monitor& monitor : monitors()) {
            const double x = physical.x - monitor.position.x, y = physical.y - monitor.position.y;
            if (x >= 0 && y >= 0 && x < monitor.size.width && y < monitor.size.height)
                return monitor;
        }
        return std::nullopt;
    }

    Point cursor_position() const override {
        GdkDisplay* display = gdk_display_get_default();
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        int x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
        const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
        return {static_cast<double>(x) * scale, static_cast<double>(y) * scale};
    }

    void post_to_main(std::function<void()> task) override {
        // Idle sources of one priority run in the order they were added.
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(task)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

  private:
    WebKitWebContext* context_;
    std::function<void()> on_ready_;
    int exit_code_ = 0;
    std::map<std::string, std::unique_ptr<GtkWebWindow>> windows_;
};

} // namespace

Result<std::unique_ptr<EventLoop>> open_event_loop(const std::string& identifier) {
    if (!gtk_init_check(nullptr, nullptr))
        return fail("failed to initialize gtk: no display");
    // The persistent data store: local storage survives a restart.
    gchar* data = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
    gchar* cache = g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
    WebKitWebsiteDataManager* store = webkit_website_data_manager_new(
        "base-data-directory", data, "base-cache-directory", cache, nullptr);
    g_free(data);
    g_free(cache);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(store);
    g_object_unref(store);
    webkit_web_context_register_uri_scheme(context, kPageScheme, on_page_request, nullptr, nullptr);
    return std::unique_ptr<EventLoop>(std::make_unique<GtkEventLoop>(context));
}

} // namespace orvix::platform
