#include "orvix/platform/gtk/window.hpp"

#include <memory>

namespace orvix::platform::gtk {
namespace {

constexpr const char* kWindowKey = "orvix-window";

Point scaled(int x, int y, int scale) {
    return {static_cast<double>(x) * scale, static_cast<double>(y) * scale};
}

Size scaled_size(int width, int height, int scale) {
    return {static_cast<double>(width) * scale, static_cast<double>(height) * scale};
}

bool prefers_dark() {
    gboolean dark = FALSE;
    gchar* theme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark,
                 "gtk-theme-name", &theme, nullptr);
    const bool named_dark = theme != nullptr && g_str_has_suffix(theme, "-dark");
    g_free(theme);
    return dark || named_dark;
}

} // namespace

Monitor to_monitor(GdkMonitor* monitor) {
    GdkRectangle area, work;
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    const char* model = gdk_monitor_get_model(monitor);
    return {model ? model : "",
            scaled(area.x, area.y, scale),
            scaled_size(area.width, area.height, scale),
            scaled(work.x, work.y, scale),
            scaled_size(work.width, work.height, scale),
            static_cast<double>(scale)};
}

GtkWebWindow::GtkWebWindow(const WindowConfig& config, WebViewSetup setup,
                           WebKitWebContext* context,
                           std::function<void(GtkWebWindow&)> on_destroyed)
    : label_(config.label), setup_(std::move(setup)), on_destroyed_(std::move(on_destroyed)) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    for (const auto& source : setup_.scripts) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "ipc", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::ipc", G_CALLBACK(on_message),
                     this);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_set_data(G_OBJECT(view_), kWindowKey, this);
    g_signal_connect(view_, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         auto& window = *static_cast<GtkWebWindow*>(self);
                         if (event == WEBKIT_LOAD_STARTED && window.setup_.on_load_started)
                             window.setup_.on_load_started(window);
                     }),
                     this);
    // Seen before the page gets it, and let through: a native drag needs the press.
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_press), this);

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
                         auto& window = *static_cast<GtkWebWindow*>(self);
                         window.window_ = nullptr;
                         // On the stack: the call may delete the window, and this with it.
                         const auto done = std::move(window.on_destroyed_);
                         done(window);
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

GtkWebWindow::~GtkWebWindow() {
    if (last_press_ != nullptr)
        gdk_event_free(last_press_);
    if (window_ != nullptr) {
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(GTK_WIDGET(window_));
    }
}

GtkWebWindow* GtkWebWindow::of(WebKitWebView* view) {
    return view ? static_cast<GtkWebWindow*>(g_object_get_data(G_OBJECT(view), kWindowKey))
                : nullptr;
}

gboolean GtkWebWindow::on_message(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (!window.setup_.on_message || !jsc_value_is_string(message))
        return FALSE; // the page's promise is rejected
    char* text = jsc_value_to_string(message);
    std::string body = text;
    g_free(text);
    // The page's reply object and the script context to make the answer in, held together
    // until the answer is given.
    struct Slot {
        Slot(WebKitScriptMessageReply* r, JSCContext* c) : reply(r), context(c) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() {
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        }
        WebKitScriptMessageReply* reply;
        JSCContext* context;
    };
    auto slot = std::make_shared<Slot>(webkit_script_message_reply_ref(reply),
                                       JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))));
    const char* uri = webkit_web_view_get_uri(window.view_);
    window.setup_.on_message(
        window, uri ? uri : "", std::move(body), [slot](const std::string& answer) {
            JSCValue* value = jsc_value_new_string(slot->context, answer.c_str());
            webkit_script_message_reply_return_value(slot->reply, value);
            g_object_unref(value);
        });
    return TRUE;
}

gboolean GtkWebWindow::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (window.last_press_ != nullptr)
        gdk_event_free(window.last_press_);
    window.last_press_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
    return FALSE;
}

WindowState GtkWebWindow::state() const {
    WindowState s;
    GtkWidget* widget = GTK_WIDGET(window_);
    GdkWindow* gdk = gtk_widget_get_window(widget);
    const int scale = gtk_widget_get_scale_factor(widget);
    s.scale = scale;
    s.title = gtk_window_get_title(window_) ? gtk_window_get_title(window_) : "";
    int width = 0, height = 0;
    gtk_window_get_size(window_, &width, &height);
    s.inner_size = scaled_size(width, height, scale);
    s.outer_size = s.inner_size;
    if (gdk != nullptr) {
        int x = 0, y = 0;
        gdk_window_get_origin(gdk, &x, &y);
        s.inner_position = scaled(x, y, scale);
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        s.outer_position = scaled(frame.x, frame.y, scale);
        s.outer_size = scaled_size(frame.width, frame.height, scale);
        const GdkWindowState flags = gdk_window_get_state(gdk);
        s.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
        s.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
        s.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
        s.always_on_top = flags & GDK_WINDOW_STATE_ABOVE;
    }
    s.focused = gtk_window_is_active(window_);
    s.decorated = gtk_window_get_decorated(window_);
    s.resizable = gtk_window_get_resizable(window_);
    s.visible = gtk_widget_get_visible(widget);
    s.enabled = gtk_widget_get_sensitive(widget);
    s.dark = prefers_dark();
    return s;
}

std::optional<Monitor> GtkWebWindow::current_monitor() const {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    if (gdk == nullptr)
        return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk);
    if (monitor == nullptr)
        return std::nullopt;
    return to_monitor(monitor);
}

void GtkWebWindow::minimize() {
    gtk_window_iconify(window_);
}
void GtkWebWindow::maximize() {
    gtk_window_maximize(window_);
}
void GtkWebWindow::unmaximize() {
    gtk_window_unmaximize(window_);
}

void GtkWebWindow::close() {
    // The same path as a window manager's close button: the delete event, then the
    // destruction unless a handler vetoes it.
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    if (gdk == nullptr) {
        gtk_widget_destroy(GTK_WIDGET(window_));
        return;
    }
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gdk));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void GtkWebWindow::start_dragging() {
    if (last_press_ == nullptr)
        return;
    const GdkEventButton& press = last_press_->button;
    gtk_window_begin_move_drag(window_, static_cast<gint>(press.button),
                               static_cast<gint>(press.x_root), static_cast<gint>(press.y_root),
                               press.time);
}

void GtkWebWindow::print() {
    WebKitPrintOperation* operation = webkit_print_operation_new(view_);
    webkit_print_operation_run_dialog(operation, window_);
    g_object_unref(operation);
}

void GtkWebWindow::run_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void GtkWebWindow::evaluate(std::string body, std::function<void(Result<std::string>)> done) {
    using Done = std::function<void(Result<std::string>)>;
    webkit_web_view_call_async_javascript_function(
        view_, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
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
            std::string text = json ? json : "null";
            g_free(json);
            g_object_unref(value);
            (*callback)(std::move(text));
        },
        new Done(std::move(done)));
}

} // namespace orvix::platform::gtk
