#include "orvix/platform/platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>

namespace orvix::platform {
namespace {

constexpr const char* kPageScheme = "orvix";
constexpr const char* kSetupKey = "orvix-webview-setup";

void answer(WebKitURISchemeRequest* request, const Response& response) {
    GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* reply =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
    webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), nullptr);
    // Every header goes into the header list, Content-Type included: set only as the
    // content type, the page's fetch would not see it.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(reply, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, reply);
    g_object_unref(reply);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void on_page_request(WebKitURISchemeRequest* request, gpointer) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const auto* setup =
        view ? static_cast<const WebViewSetup*>(g_object_get_data(G_OBJECT(view), kSetupKey))
             : nullptr;
    if (setup == nullptr) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no page here");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    answer(request, setup->serve(webkit_uri_scheme_request_get_uri(request)));
}

class GtkWindowImpl;

class GtkEventLoop final : public EventLoop {
  public:
    explicit GtkEventLoop(WebKitWebContext* context) : context_(context) {}
    ~GtkEventLoop() override { g_object_unref(context_); }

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
        gtk_main_quit();
    }

    Result<Window*> create_window(const WindowConfig& config, WebViewSetup setup,
                                  std::function<void(Window&)> on_destroyed) override;

    void forget(const std::string& label) { windows_.erase(label); }

  private:
    WebKitWebContext* context_;
    std::function<void()> on_ready_;
    int exit_code_ = 0;
    std::map<std::string, std::unique_ptr<GtkWindowImpl>> windows_;
};

class GtkWindowImpl final : public Window {
  public:
    GtkWindowImpl(GtkEventLoop& loop, const WindowConfig& config, WebViewSetup setup,
                  std::function<void(Window&)> on_destroyed, WebKitWebContext* context)
        : loop_(loop), label_(config.label), setup_(std::move(setup)),
          on_destroyed_(std::move(on_destroyed)) {
        WebKitUserContentManager* scripts = webkit_user_content_manager_new();
        for (const auto& source : setup_.scripts) {
            WebKitUserScript* script = webkit_user_script_new(
                source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(scripts, script);
            webkit_user_script_unref(script);
        }
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "user-content-manager", scripts, nullptr));
        g_object_unref(scripts);
        g_object_set_data(G_OBJECT(view_), kSetupKey, &setup_);

        window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_title(window_, config.title.c_str());
        gtk_window_set_default_size(window_, config.width, config.height);
        gtk_window_set_resizable(window_, config.resizable);
        gtk_window_set_decorated(window_, config.decorations);
        gtk_window_set_deletable(window_, config.closable);
        gtk_window_set_focus_on_map(window_, config.focus);
        if (config.center)
            gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                             static_cast<GtkWindowImpl*>(self)->destroyed();
                         }),
                         this);
        if (config.maximized)
            gtk_window_maximize(window_);
        if (config.fullscreen)
            gtk_window_fullscreen(window_);
        webkit_web_view_load_uri(view_, setup_.url.c_str());
        if (config.visible) {
            gtk_widget_show_all(GTK_WIDGET(window_));
            if (config.focus)
                gtk_window_present(window_);
        } else {
            gtk_widget_show(GTK_WIDGET(view_));
        }
    }

    ~GtkWindowImpl() override {
        if (window_ != nullptr)
            gtk_widget_destroy(GTK_WIDGET(window_));
    }

    const std::string& label() const override { return label_; }

    void close() override {
        // The same path as the window manager's close button: the delete event, then
        // destruction unless a handler vetoes it.
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window_))));
        event->any.send_event = TRUE;
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    void evaluate(std::string body, std::function<void(Result<std::string>)> done) override {
        using Done = std::function<void(Result<std::string>)>;
        auto* pending = new Done(std::move(done));
        webkit_web_view_call_async_javascript_function(
            view_, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr,
            nullptr,
            +[](GObject* view, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Done> callback(static_cast<Done*>(data));
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(view), result, &error);
                if (value == nullptr) {
                    std::string message = error->message;
                    g_error_free(error);
                    (*callback)(fail(std::move(message)));
                    return;
                }
                char* json = jsc_value_to_json(value, 0);
                std::string text = json ? json : "undefined";
                g_free(json);
                g_object_unref(value);
                (*callback)(std::move(text));
            },
            pending);
    }

  private:
    void destroyed() {
        window_ = nullptr;
        auto on_destroyed = std::move(on_destroyed_);
        on_destroyed(*this);
        loop_.forget(label_); // deletes this
    }

    GtkEventLoop& loop_;
    std::string label_;
    WebViewSetup setup_;
    std::function<void(Window&)> on_destroyed_;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
};

Result<Window*> GtkEventLoop::create_window(const WindowConfig& config, WebViewSetup setup,
                                            std::function<void(Window&)> on_destroyed) {
    if (windows_.contains(config.label))
        return fail("a window with label `" + config.label + "` already exists");
    auto window = std::make_unique<GtkWindowImpl>(*this, config, std::move(setup),
                                                  std::move(on_destroyed), context_);
    Window* handle = window.get();
    windows_.emplace(config.label, std::move(window));
    return handle;
}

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
    webkit_web_context_register_uri_scheme(context, kPageScheme, on_page_request, nullptr,
                                           nullptr);
    return std::unique_ptr<EventLoop>(std::make_unique<GtkEventLoop>(context));
}

} // namespace orvix::platform
