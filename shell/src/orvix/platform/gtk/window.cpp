#include "orvix/platform/gtk/window.hpp"

#include "orvix/platform/gtk/input/shortcut_key.hpp"
#include "orvix/platform/gtk/page_background.hpp"
#include "orvix/platform/gtk/wayland.hpp"
#include "orvix/platform/gtk/window_operations.hpp"
#include "orvix/platform/gtk/window_shadow.hpp"
#include "orvix/platform/linux/main_thread.hpp"

#include <memory>

namespace orvix::platform::gtk {
namespace {

constexpr const char* kWindowKey = "orvix-window";
constexpr guint kMainButton = 1;
// The side buttons as GDK numbers them, on X11 and on Wayland alike (BTN_SIDE, BTN_EXTRA).
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

Point scaled(int x, int y, int scale) {
    return {static_cast<double>(x) * scale, static_cast<double>(y) * scale};
}

Size scaled_size(int width, int height, int scale) {
    return {static_cast<double>(width) * scale, static_cast<double>(height) * scale};
}

// A posted text as the engine's script value, read on demand: its length and beginning are
// asked of the engine, which hands over only what is asked for.
class JscText final : public PostedText {
  public:
    // The length is asked of the engine once: each question makes a value of its own.
    explicit JscText(JSCValue* text)
        : text_(text),
          length_(static_cast<std::size_t>(jsc_value_to_double(
              Ref<JSCValue>::adopt(jsc_value_object_get_property(text, "length")).get()))) {}
    std::size_t length() const override { return length_; }
    std::string head(std::size_t units) const override {
        return std::string(utf8(slice(0, units).get()).text);
    }
    // A long text is read in slices: the engine's conversion of all of it at once takes
    // several times its size on the way.
    HandedText whole() const override {
        constexpr std::size_t kSlice = std::size_t{1} << 20; // code units
        const std::size_t units = length();
        if (units <= kSlice) {
            return utf8(text_);
        }
        auto all = std::make_shared<std::string>();
        all->reserve(units); // exact for ASCII, the common case
        for (std::size_t at = 0; at < units;) {
            std::size_t end = std::min(units, at + kSlice);
            if (end < units && is_high_surrogate(code_unit(end - 1))) {
                --end; // a pair is not cut in two
            }
            all->append(utf8(slice(at, end).get()).text);
            at = end;
        }
        return {all, *all};
    }

  private:
    Ref<JSCValue> slice(std::size_t begin, std::size_t end) const {
        return Ref<JSCValue>::adopt(jsc_value_object_invoke_method(
            text_, "slice", G_TYPE_DOUBLE, static_cast<double>(begin), G_TYPE_DOUBLE,
            static_cast<double>(end), G_TYPE_NONE));
    }
    unsigned code_unit(std::size_t at) const {
        const auto unit = Ref<JSCValue>::adopt(jsc_value_object_invoke_method(
            text_, "charCodeAt", G_TYPE_DOUBLE, static_cast<double>(at), G_TYPE_NONE));
        return static_cast<unsigned>(jsc_value_to_int32(unit.get()));
    }
    static bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

    // The engine's UTF-8 copy, exact in size (a text may hold U+0000), kept as it is.
    static HandedText utf8(JSCValue* text) {
        const std::shared_ptr<GBytes> bytes(jsc_value_to_string_as_bytes(text), g_bytes_unref);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
        return {bytes, std::string_view(data != nullptr ? data : "", size)};
    }
    JSCValue* text_;
    std::size_t length_;
};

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

GtkWebWindow::GtkWebWindow(const WindowConfig& config, WebViewSetup setup, WindowEvents events,
                           WebKitWebContext* context)
    : label_(config.label), setup_(std::move(setup)), events_(std::move(events)) {
    ORVIX_ASSERT_MAIN_THREAD();
    content_ = Ref<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    for (const auto& source : setup_.scripts) {
        const Owned<WebKitUserScript, webkit_user_script_unref> script(
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
        webkit_user_content_manager_add_script(content_.get(), script.get());
    }
    for (const auto& source : setup_.shell_scripts) {
        const Owned<WebKitUserScript, webkit_user_script_unref> script(
            webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                             setup_.shell_world.c_str(), nullptr, nullptr));
        webkit_user_content_manager_add_script(content_.get(), script.get());
    }
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content_.get(), setup_.message_handler.c_str(), nullptr);
    const std::string message_signal =
        "script-message-with-reply-received::" + setup_.message_handler;
    connections_.push_back(connect(content_.get(), message_signal.c_str(), on_message, this));

    // A single local page needs no GPU path: drawing in software saves the GL stack's memory
    // in the UI and web processes, and the page looks the same.
    const auto settings = Ref<WebKitSettings>::adopt(webkit_settings_new_with_settings(
        "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr));
    view_ = Ref<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings.get(),
        "user-content-manager", content_.get(), "is-ephemeral", setup_.ephemeral, nullptr))));
    g_object_set_data(G_OBJECT(view_.get()), kWindowKey, this);
    connections_.push_back(connect(
        view_.get(), "load-changed",
        +[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
            auto& window = *static_cast<GtkWebWindow*>(self);
            if (event == WEBKIT_LOAD_STARTED) {
                window.waiting_messages_.clear(); // the page that sent them is gone
                if (window.events_.load_started) {
                    window.events_.load_started(window);
                }
            } else if (event == WEBKIT_LOAD_COMMITTED) {
                window.handed_input_ = 0; // input from here on goes to the new page
                window.keep_own_page();
            }
        },
        this));
    connections_.push_back(connect(view_.get(), "decide-policy", on_policy, this));
    connections_.push_back(connect(view_.get(), "load-failed", on_load_failed, this));
    connections_.push_back(connect(view_.get(), "drag-drop", on_drop, this));
    // The engine times the page's taking up of input itself, and reports a page that has
    // left it untaken for a few seconds; a script the shell sends is reported as it goes.
    // Asked of the page at the press itself, a script call upsets a move the compositor
    // takes over on Wayland.
    connections_.push_back(connect(
        view_.get(), "notify::is-web-process-responsive",
        +[](WebKitWebView* view, GParamSpec*, gpointer self) {
            if (!webkit_web_view_get_is_web_process_responsive(view)) {
                static_cast<GtkWebWindow*>(self)->sent_to_page();
            }
        },
        this));
    connections_.push_back(connect(
        view_.get(), "web-process-terminated",
        +[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
            auto& window = *static_cast<GtkWebWindow*>(self);
            window.button_held_ = window.move_armed_ = false;
            window.handed_input_ = 0; // what the ended process was handed is lost with it
            // Reported from the loop, not inside the signal: the shell may close the window
            // in answer, and a web view destroyed during its own signal takes the engine
            // down with it.
            window.schedule(window.ended_report_, g_idle_source_new(), report_ended);
        },
        this));
    // First, so that a press on the resize border reaches nothing else.
    grip_ = std::make_unique<ResizeGrip>(GTK_WIDGET(view_.get()));
    // Seen before the page gets them: a native move needs the press, side buttons become
    // page events, and the move waits for the pointer to travel.
    connections_.push_back(connect(view_.get(), "button-press-event", on_press, this));
    connections_.push_back(connect(view_.get(), "button-release-event", on_release, this));
    connections_.push_back(connect(view_.get(), "motion-notify-event", on_motion, this));
    connections_.push_back(
        connect_after(view_.get(), "button-release-event", on_release_let_go, this));
    connections_.push_back(connect(view_.get(), "key-press-event", on_view_key, this));
    connections_.push_back(connect_after(view_.get(), "key-press-event", on_key_let_go, this));

    window_ = Ref<GtkWindow>::retain(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
    GtkWindow* window = window_.get();
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    if (!config.decorations && config.shadow) {
        keep_shadow(window);
    }
    gtk_window_set_deletable(window, config.closable);
    gtk_window_set_focus_on_map(window, config.focus);
    if (config.center) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_.get()));
    start_on_page_background(window, view_.get());
    connections_.push_back(connect(window, "key-press-event", on_key, this));
    connections_.push_back(connect(window, "delete-event", on_delete, this));
    connections_.push_back(connect(window, "window-state-event", on_state, this));
    watch_window_manager();
    connections_.push_back(connect(window, "destroy", on_destroy, this));
#if ORVIX_DEV
    development_ = std::make_unique<Development>(view_.get(), window, setup_.watched_folder);
#endif
    if (config.maximized) {
        gtk_window_maximize(window);
    }
    if (config.fullscreen) {
        gtk_window_fullscreen(window);
    }
    webkit_web_view_load_uri(view_.get(), setup_.url.c_str());
    if (config.visible) {
        gtk_widget_show_all(GTK_WIDGET(window));
        if (config.focus) {
            gtk_window_present(window);
        }
    } else {
        gtk_widget_show(GTK_WIDGET(view_.get()));
    }
}

GtkWebWindow::~GtkWebWindow() {
    ORVIX_ASSERT_MAIN_THREAD();
    const bool alive = !connections_.empty();
    release();
    if (alive) {
        gtk_widget_destroy(GTK_WIDGET(window_.get()));
    }
}

void GtkWebWindow::release() {
    *live_ = false;
    connections_.clear();
    grip_.reset();
#if ORVIX_DEV
    development_.reset();
#endif
    quiet_report_.reset();
    ended_report_.reset();
    own_page_load_.reset();
    message_turn_.reset();
    waiting_messages_.clear();
    if (view_) {
        g_object_set_data(G_OBJECT(view_.get()), kWindowKey, nullptr);
    }
}

GtkWebWindow* GtkWebWindow::of(WebKitWebView* view) {
    return view ? static_cast<GtkWebWindow*>(g_object_get_data(G_OBJECT(view), kWindowKey))
                : nullptr;
}

gboolean GtkWebWindow::on_message(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (!jsc_value_is_string(message)) {
        webkit_script_message_reply_return_error_message(
            reply, "the shell takes only text messages on this handler");
        return TRUE;
    }
    if (!window.events_.message) {
        return FALSE;
    }
    // The page's reply object and the script context to answer in, held together until the
    // answer is given or the answer is dropped.
    struct Slot {
        Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
        Ref<JSCContext> context;
    };
    auto slot = std::make_shared<Slot>(
        Slot{Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref>(
                 webkit_script_message_reply_ref(reply)),
             Ref<JSCContext>::retain(jsc_value_get_context(message))});
    constexpr std::size_t kLongMessage = std::size_t{1} << 20; // code units, or bytes
    MessageReply answer_page = [slot](std::string answer) {
        const Ref<JSCValue> value = Ref<JSCValue>::adopt(jsc_value_new_string_from_bytes(
            slot->context.get(),
            Owned<GBytes, g_bytes_unref>(g_bytes_new_static(answer.data(), answer.size())).get()));
        const bool long_answer = answer.size() > kLongMessage;
        std::string().swap(answer); // the engine has its own copy to send
        if (!long_answer) {
            webkit_script_message_reply_return_value(slot->reply.get(), value.get());
            return;
        }
        // Sent from the loop's next turn: the engine's copy of a long text took a while, and
        // sending it takes as long again.
        struct Sending {
            std::shared_ptr<Slot> slot;
            Ref<JSCValue> value;
        };
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            +[](gpointer data) {
                const auto& sending = *static_cast<Sending*>(data);
                webkit_script_message_reply_return_value(sending.slot->reply.get(),
                                                         sending.value.get());
                return G_SOURCE_REMOVE;
            },
            new Sending{slot, value}, +[](gpointer data) { delete static_cast<Sending*>(data); });
    };
    // A long message is read once the engine has let go of what carried it here (copies as
    // long as the text itself), from the loop; the messages after it wait their turn.
    if (const JscText text(message);
        window.waiting_messages_.empty() && text.length() <= kLongMessage) {
        // The engine does not say which document sent it; the message itself does.
        window.events_.message(window, {}, text, std::move(answer_page));
        return TRUE;
    }
    window.waiting_messages_.push_back({Ref<JSCValue>::retain(message), std::move(answer_page)});
    if (window.waiting_messages_.size() == 1) {
        window.schedule(window.message_turn_, g_idle_source_new(), next_message);
    }
    return TRUE;
}

gboolean GtkWebWindow::next_message(gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    WaitingMessage next = std::move(window.waiting_messages_.front());
    window.waiting_messages_.pop_front();
    const bool last = window.waiting_messages_.empty();
    // The last one takes the source along: released when this turn ends.
    const auto done = last ? std::move(window.message_turn_) : nullptr;
    window.events_.message(window, {}, JscText(next.text.get()), std::move(next.reply));
    return last ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Decided on the main frame's response, the one place the engine tells the main frame from the
// others: a document from elsewhere is refused before any of it runs, after redirects too.
gboolean GtkWebWindow::on_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
    const auto& window = *static_cast<GtkWebWindow*>(self);
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE || !window.setup_.main_frame_may_show) {
        return FALSE;
    }
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
        return FALSE;
    }
    const char* uri =
        webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
    if (window.setup_.main_frame_may_show(uri != nullptr ? uri : "")) {
        return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// A document that comes without a response (about:blank, one a script writes) is caught as it
// commits, in the main frame only: the window's own page is loaded again in its place.
void GtkWebWindow::keep_own_page() {
    const auto& may_show = setup_.main_frame_may_show;
    const char* uri = webkit_web_view_get_uri(view_.get());
    if (!may_show || !may_show(setup_.url) || may_show(uri != nullptr ? uri : "")) {
        return;
    }
    // From the loop, not inside the engine's own signal.
    schedule(
        own_page_load_, g_idle_source_new(), +[](gpointer self) -> gboolean {
            auto& window = *static_cast<GtkWebWindow*>(self);
            const auto done = std::move(window.own_page_load_);
            webkit_web_view_load_uri(window.view_.get(), window.setup_.url.c_str());
            return G_SOURCE_REMOVE;
        });
}

// The engine's error page would replace the window's page, and it is of no origin of the
// window's: a load that fails leaves the page the window shows as it is.
gboolean GtkWebWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                      gpointer self) {
    return static_cast<GtkWebWindow*>(self)->setup_.main_frame_may_show ? TRUE : FALSE;
}

// Something dropped from another program (a link, a file, a text) would send the main frame
// to it when the page does not take it; only drags within the page itself land.
gboolean GtkWebWindow::on_drop(GtkWidget* view, GdkDragContext* drag, gint, gint, guint time,
                               gpointer) {
    if (gtk_drag_get_source_widget(drag) == view) {
        return FALSE;
    }
    gtk_drag_finish(drag, FALSE, FALSE, time);
    return TRUE;
}

gboolean GtkWebWindow::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (event->button == kBackButton || event->button == kForwardButton) {
        return window.side_button(event, true);
    }
    if (event->button == kMainButton && event->type == GDK_BUTTON_PRESS) {
        window.last_press_.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
        window.button_held_ = true;
        window.move_armed_ = false;
    }
    return FALSE;
}

gboolean GtkWebWindow::on_release(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (event->button == kBackButton || event->button == kForwardButton) {
        return window.side_button(event, false);
    }
    if (event->button == kMainButton) {
        window.button_held_ = window.move_armed_ = false;
        ++window.handed_input_;
    }
    return FALSE;
}

// What reaches the web view is counted as it arrives, and counted off again when the engine
// lets it go rather than take it to the page: the engine hands a key the page did not take
// back to the window, for its bindings, and it passes the view a second time then. A release
// or key the resize border or the shell's shortcuts take never reaches the view; nor does a
// release while the window manager moves the window.
gboolean GtkWebWindow::on_release_let_go(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (event->button == kMainButton && window.handed_input_ > 0) {
        --window.handed_input_;
    }
    return FALSE;
}

gboolean GtkWebWindow::on_view_key(GtkWidget*, GdkEventKey*, gpointer self) {
    ++static_cast<GtkWebWindow*>(self)->handed_input_;
    return FALSE;
}

gboolean GtkWebWindow::on_key_let_go(GtkWidget*, GdkEventKey*, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (window.handed_input_ > 0) {
        --window.handed_input_;
    }
    return FALSE;
}

gboolean GtkWebWindow::on_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (window.move_armed_) {
        window.begin_move_if_past_threshold(event->x_root, event->y_root, event->time);
    }
    return FALSE;
}

gboolean GtkWebWindow::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (!window.events_.key_pressed) {
        return FALSE;
    }
    KeyPress key;
    key.key = shortcut_key_name(*event);
    key.control = (event->state & GDK_CONTROL_MASK) != 0;
    key.shift = (event->state & GDK_SHIFT_MASK) != 0;
    key.alt = (event->state & GDK_MOD1_MASK) != 0;
    key.super = (event->state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0;
    return window.events_.key_pressed(window, key) ? TRUE : FALSE;
}

gboolean GtkWebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (!window.events_.close_requested) {
        return FALSE; // destroyed at once
    }
    if (window.closing_) {
        return TRUE; // the page is being told already
    }
    window.closing_ = true;
    // The page is told first; the window goes once the shell says so, if it is still here.
    GtkWindow* gtk_window = window.window_.get();
    auto widget = std::make_shared<Ref<GtkWindow>>(Ref<GtkWindow>::retain(gtk_window));
    window.events_.close_requested(window, [widget] {
        if (!gtk_widget_in_destruction(GTK_WIDGET(widget->get()))) {
            gtk_widget_destroy(GTK_WIDGET(widget->get()));
        }
    });
    return TRUE;
}

// A change the window manager made on its own is reported at once; one in answer to the
// shell's requests once they are all answered.
gboolean GtkWebWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) &&
        window.state_requests_.settled(StateRequests::Clock::now())) {
        window.report_maximized();
    }
    return FALSE;
}

// The window manager's answers to maximize and restore requests: on X11 it rewrites the
// window's state property; a Wayland compositor, which has no window properties, answers each
// request with a configure event (also when it changes nothing: some keep a floating window's
// size and state as they are).
void GtkWebWindow::watch_window_manager() {
    GtkWidget* widget = GTK_WIDGET(window_.get());
    if (on_wayland(gtk_widget_get_display(widget))) {
        connections_.push_back(connect(widget, "configure-event", on_configure, this));
    } else {
        gtk_widget_add_events(widget, GDK_PROPERTY_CHANGE_MASK);
        connections_.push_back(connect(widget, "property-notify-event", on_property, this));
    }
}

gboolean GtkWebWindow::on_configure(GtkWidget*, GdkEventConfigure*, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    window.state_requests_.answered();
    window.report_when_quiet();
    return FALSE;
}

gboolean GtkWebWindow::on_property(GtkWidget*, GdkEventProperty* event, gpointer self) {
    if (event->atom == gdk_atom_intern_static_string("_NET_WM_STATE")) {
        auto& window = *static_cast<GtkWebWindow*>(self);
        window.state_requests_.answered();
        window.report_when_quiet();
    }
    return FALSE;
}

void GtkWebWindow::drop_source(GSource* source) {
    g_source_destroy(source);
    g_source_unref(source);
}

// The window manager answers each maximize, restore or full-screen request by rewriting the
// window's state, also when requests in quick succession cancel out and the toolkit sees no change.
// Once every request is answered and it has been quiet for a moment, the state as it stands
// is reported, so the shell knows its requests have all been answered. A state read while
// answers still come may be one that a later request undoes, so each answer or request
// starts the wait again.
void GtkWebWindow::report_when_quiet() {
    constexpr guint kQuiet = 100; // ms
    schedule(
        quiet_report_, g_timeout_source_new(kQuiet), +[](gpointer self) -> gboolean {
            auto& window = *static_cast<GtkWebWindow*>(self);
            const auto now = StateRequests::Clock::now();
            if (const auto next = window.fullscreen_.due(window.is_fullscreen(), now)) {
                const auto done = std::move(window.quiet_report_);
                window.request_fullscreen(*next); // looks again once that is answered
                return G_SOURCE_REMOVE;
            }
            if (window.fullscreen_.holding() || !window.state_requests_.settled(now)) {
                return G_SOURCE_CONTINUE; // looks again after the same spell
            }
            const auto done = std::move(window.quiet_report_);
            window.report_maximized();
            return G_SOURCE_REMOVE;
        });
}

void GtkWebWindow::report_maximized() {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (gdk != nullptr && events_.maximized_changed) {
        events_.maximized_changed(*this,
                                  (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_MAXIMIZED) != 0);
    }
}

void GtkWebWindow::schedule(Owned<GSource, drop_source>& slot, GSource* source,
                            GSourceFunc callback) {
    slot.reset(source);
    g_source_set_callback(source, callback, this, nullptr);
    g_source_attach(source, nullptr);
}

gboolean GtkWebWindow::report_ended(gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    const auto done = std::move(window.ended_report_);
    if (window.events_.web_process_ended) {
        window.events_.web_process_ended(window); // may destroy the window
    }
    return G_SOURCE_REMOVE;
}

void GtkWebWindow::on_destroy(GtkWidget*, gpointer self) {
    auto& window = *static_cast<GtkWebWindow*>(self);
    window.release();
    if (window.events_.destroyed) {
        // Last: the owner may delete the window, and this with it.
        const auto destroyed = std::move(window.events_.destroyed);
        destroyed(window);
    }
}

bool GtkWebWindow::side_button(GdkEventButton* event, bool press) {
    // The engine's own back and forward handling of these buttons must not fire as well: the
    // page gets the events, and steps through its history itself unless it prevents that.
    if (event->type != (press ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE) || !events_.side_button) {
        return true;
    }
    const int button = event->button == kBackButton ? 3 : 4;
    if (press) {
        gint interval = 400;
        g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &interval, nullptr);
        const bool again = side_press_button_ == button &&
                           event->time - side_press_time_ <= static_cast<guint32>(interval);
        side_clicks_ = again ? side_clicks_ + 1 : 1;
        side_press_button_ = button;
        side_press_time_ = event->time;
    }
    SideButton side;
    side.press = press;
    side.button = button;
    const guint state = event->state;
    side.buttons = ((state & GDK_BUTTON1_MASK) ? 1 : 0) | ((state & GDK_BUTTON3_MASK) ? 2 : 0) |
                   ((state & GDK_BUTTON2_MASK) ? 4 : 0) | (press ? (button == 3 ? 8 : 16) : 0);
    side.detail = side_clicks_ > 0 ? side_clicks_ : 1;
    side.x = event->x;
    side.y = event->y;
    side.screen_x = event->x_root;
    side.screen_y = event->y_root;
    side.ctrl = (state & GDK_CONTROL_MASK) != 0;
    side.shift = (state & GDK_SHIFT_MASK) != 0;
    side.alt = (state & GDK_MOD1_MASK) != 0;
    side.meta = (state & (GDK_SUPER_MASK | GDK_META_MASK)) != 0;
    events_.side_button(*this, side);
    return true;
}

void GtkWebWindow::begin_move_if_past_threshold(double x_root, double y_root, guint32 time) {
    const GdkEventButton& press = last_press_->button;
    if (!gtk_drag_check_threshold(GTK_WIDGET(view_.get()), static_cast<gint>(press.x_root),
                                  static_cast<gint>(press.y_root), static_cast<gint>(x_root),
                                  static_cast<gint>(y_root))) {
        return;
    }
    move_armed_ = button_held_ = false; // the window manager has the pointer from here
    // From the press's spot: the window follows the pointer's whole travel.
    gtk_window_begin_move_drag(window_.get(), static_cast<gint>(press.button),
                               static_cast<gint>(press.x_root), static_cast<gint>(press.y_root),
                               time);
}

WindowState GtkWebWindow::state() const {
    ORVIX_ASSERT_MAIN_THREAD();
    WindowState s;
    GtkWindow* window = window_.get();
    GtkWidget* widget = GTK_WIDGET(window);
    GdkWindow* gdk = gtk_widget_get_window(widget);
    const int scale = gtk_widget_get_scale_factor(widget);
    s.scale = scale;
    s.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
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
        // What was asked counts as done: a toggle decided before the window manager has
        // acted would ask for the same state twice.
        s.fullscreen = fullscreen_.expected((flags & GDK_WINDOW_STATE_FULLSCREEN) != 0,
                                            StateRequests::Clock::now());
        s.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
        s.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
        s.always_on_top = flags & GDK_WINDOW_STATE_ABOVE;
    }
    s.focused = gtk_window_is_active(window);
    s.decorated = shows_decorations(window);
    s.resizable = gtk_window_get_resizable(window);
    s.visible = gtk_widget_get_visible(widget);
    s.enabled = gtk_widget_get_sensitive(widget);
    s.dark = dark_scheme(widget);
    return s;
}

std::optional<Monitor> GtkWebWindow::current_monitor() const {
    ORVIX_ASSERT_MAIN_THREAD();
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (gdk == nullptr) {
        return std::nullopt;
    }
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk);
    if (monitor == nullptr) {
        return std::nullopt;
    }
    return to_monitor(monitor);
}

void GtkWebWindow::minimize() {
    ORVIX_ASSERT_MAIN_THREAD();
    gtk_window_iconify(window_.get());
}

void GtkWebWindow::set_maximized(bool maximized) {
    ORVIX_ASSERT_MAIN_THREAD();
    if (maximized) {
        gtk_window_maximize(window_.get());
    } else {
        gtk_window_unmaximize(window_.get());
    }
    state_requests_.requested(StateRequests::Clock::now());
    report_when_quiet();
}

void GtkWebWindow::set_fullscreen(bool fullscreen) {
    ORVIX_ASSERT_MAIN_THREAD();
    if (fullscreen_.ask(fullscreen, is_fullscreen(), StateRequests::Clock::now())) {
        request_fullscreen(fullscreen);
    } else {
        report_when_quiet(); // makes the held request once the one before is done
    }
}

void GtkWebWindow::request_fullscreen(bool fullscreen) {
    if (fullscreen) {
        gtk_window_fullscreen(window_.get());
    } else {
        gtk_window_unfullscreen(window_.get());
    }
    state_requests_.requested(StateRequests::Clock::now());
    report_when_quiet();
}

bool GtkWebWindow::is_fullscreen() const {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

void GtkWebWindow::apply(const WindowOperation& operation) {
    ORVIX_ASSERT_MAIN_THREAD();
    apply_operation(window_.get(), view_.get(), button_held_ ? last_press_.get() : nullptr,
                    operation);
}

void GtkWebWindow::close() {
    ORVIX_ASSERT_MAIN_THREAD();
    // The same path as a window manager's close button: the delete event, then the
    // destruction once the page has been told.
    GtkWidget* widget = GTK_WIDGET(window_.get());
    GdkWindow* gdk = gtk_widget_get_window(widget);
    if (gdk == nullptr) {
        if (!on_delete(widget, nullptr, this)) {
            gtk_widget_destroy(widget);
        }
        return;
    }
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gdk)); // the event owns this reference
    event->any.send_event = TRUE;
    const Owned<GdkEvent, gdk_event_free> owned(event);
    gtk_main_do_event(event);
}

void GtkWebWindow::start_dragging() {
    ORVIX_ASSERT_MAIN_THREAD();
    if (!last_press_ || !button_held_) {
        return; // released already: there is nothing to move
    }
    move_armed_ = true;
    // The pointer may have travelled while the command was on its way.
    GdkDevice* pointer = gdk_event_get_device(last_press_.get());
    if (pointer != nullptr) {
        gint x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        begin_move_if_past_threshold(x, y, last_press_->button.time);
    }
}

void GtkWebWindow::print() {
    ORVIX_ASSERT_MAIN_THREAD();
    const auto operation =
        Ref<WebKitPrintOperation>::adopt(webkit_print_operation_new(view_.get()));
    webkit_print_operation_run_dialog(operation.get(), window_.get());
}

void GtkWebWindow::reload() {
    ORVIX_ASSERT_MAIN_THREAD();
    webkit_web_view_reload(view_.get());
}

void GtkWebWindow::run_script(const std::string& script) {
    ORVIX_ASSERT_MAIN_THREAD();
    webkit_web_view_evaluate_javascript(view_.get(), script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    sent_to_page();
}

void GtkWebWindow::sent_to_page() {
    if (events_.sent_to_page) {
        events_.sent_to_page(*this);
    }
}

void GtkWebWindow::evaluate(std::string body, std::function<void(Result<std::string>)> done) {
    ORVIX_ASSERT_MAIN_THREAD();
    call(body, nullptr, std::move(done));
}

void GtkWebWindow::evaluate_in_shell_world(std::string body,
                                           std::function<void(Result<std::string>)> done) {
    ORVIX_ASSERT_MAIN_THREAD();
    call(body, setup_.shell_world.c_str(), std::move(done));
}

void GtkWebWindow::call(const std::string& body, const char* world,
                        std::function<void(Result<std::string>)> done) {
    // The answer may come after the window has gone, and with it whoever asked: it then
    // reaches no one, as no other event of a released window does.
    struct Asked {
        std::shared_ptr<const bool> live;
        std::function<void(Result<std::string>)> done;
    };
    webkit_web_view_call_async_javascript_function(
        view_.get(), body.c_str(), static_cast<gssize>(body.size()), nullptr, world, nullptr,
        nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Asked> asked(static_cast<Asked*>(data));
            GError* failure = nullptr;
            const auto value =
                Ref<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(view), result, &failure));
            const ErrorPtr error(failure);
            if (!*asked->live) {
                return;
            }
            if (!value) {
                asked->done(fail(error ? error->message : "the script failed"));
                return;
            }
            const String json(jsc_value_to_json(value.get(), 0));
            asked->done(std::string(json ? json.get() : "null"));
        },
        new Asked{live_, std::move(done)});
    sent_to_page();
}

void GtkWebWindow::end_web_process() {
    ORVIX_ASSERT_MAIN_THREAD();
    webkit_web_view_terminate_web_process(view_.get());
}

} // namespace orvix::platform::gtk
