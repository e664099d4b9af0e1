#pragma once

#include "orvix/platform/gtk/input/resize_grip.hpp"
#if ORVIX_DEV
#include "orvix/platform/gtk/development.hpp"
#endif
#include "orvix/platform/linux/owned.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/window_state/fullscreen_requests.hpp"
#include "orvix/window_state/state_requests.hpp"

#include <cstdint>
#include <deque>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <webkit2/webkit2.h>

namespace orvix::platform::gtk {

// The pieces every Linux backend shares: owned GLib types, the main thread, input logic.
using namespace linux_desktop;

Monitor to_monitor(GdkMonitor* monitor);

// A top-level GTK window holding one WebKit web view. It owns its references to the window,
// the web view and the content manager, and its signal connections; all of them are
// released before it reports its destruction, so no late signal or page-scheme request
// reaches a freed object.
class GtkWebWindow final : public Window {
  public:
    GtkWebWindow(const WindowConfig& config, WebViewSetup setup, WindowEvents events,
                 WebKitWebContext* context);
    ~GtkWebWindow() override;
    GtkWebWindow(const GtkWebWindow&) = delete;
    GtkWebWindow& operator=(const GtkWebWindow&) = delete;

    const std::string& label() const override { return label_; }
    WindowState state() const override;
    std::optional<Monitor> current_monitor() const override;
    void minimize() override;
    void set_maximized(bool maximized) override;
    void set_fullscreen(bool fullscreen) override;
    void apply(const WindowOperation& operation) override;
    void close() override;
    void start_dragging() override;
    void print() override;
    void reload() override;
    void end_web_process() override;
    void run_script(const std::string& script) override;
    void evaluate(std::string body, std::function<void(Result<std::string>)> done) override;
    void evaluate_in_shell_world(std::string body,
                                 std::function<void(Result<std::string>)> done) override;
    std::uint64_t handed_input() const override { return handed_input_; }

    // The page scheme handler finds the web view's window through this; null once the window
    // has gone.
    static GtkWebWindow* of(WebKitWebView* view);
    const WebViewSetup& setup() const { return setup_; }

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
    static gboolean next_message(gpointer self);
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static gboolean on_drop(GtkWidget* view, GdkDragContext* drag, gint, gint, guint time,
                            gpointer);
    static gboolean on_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                              WebKitPolicyDecisionType type, gpointer self);
    static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
    // The input the web view is handed, counted for the shell's quit.
    static gboolean on_view_key(GtkWidget*, GdkEventKey*, gpointer self);
    static gboolean on_key_let_go(GtkWidget*, GdkEventKey*, gpointer self);
    static gboolean on_release_let_go(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean on_property(GtkWidget*, GdkEventProperty* event, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
    static void drop_source(GSource* source);
    static gboolean report_ended(gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);

    bool side_button(GdkEventButton* event, bool press);
    // Hands the move to the window manager once the pointer has left the press's spot by
    // more than the drag threshold, as title bars do: a window manager that takes the
    // pointer at the press would swallow the second press of a double press.
    void begin_move_if_past_threshold(double x_root, double y_root, guint32 time);
    // Listens for the window manager's answers to state requests, as the display server gives
    // them.
    void watch_window_manager();
    // Reports the maximized state once the window manager has answered every request and
    // been quiet for a moment.
    void report_when_quiet();
    void request_fullscreen(bool fullscreen);
    bool is_fullscreen() const; // as the window manager has made it
    void keep_own_page();
    void report_maximized();
    // Tells the shell that the page has something to take up: a script, input.
    void sent_to_page();
    // Runs `callback` with this window from the main loop, once; the source is kept in
    // `slot`, so that releasing the window cancels it.
    void schedule(Owned<GSource, drop_source>& slot, GSource* source, GSourceFunc callback);
    // Runs an async function body in the page, in `world` (null: the page's own).
    void call(const std::string& body, const char* world,
              std::function<void(Result<std::string>)> done);
    // Forgets the toolkit objects: no signal or request reaches this object afterwards.
    void release();

    std::string label_;
    WebViewSetup setup_;
    WindowEvents events_;

    Ref<WebKitUserContentManager> content_;
    Ref<WebKitWebView> view_;
    Ref<GtkWindow> window_;
    std::vector<Connection> connections_; // after the references they are connected to
    std::unique_ptr<ResizeGrip> grip_;    // after the view it watches
#if ORVIX_DEV
    std::unique_ptr<Development> development_; // after the view and window it acts on
#endif

    StateRequests state_requests_;
    FullscreenRequests fullscreen_;
    // False once the window is released; held by what the engine will answer later.
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
    // A page's messages not read yet: a long one, and those that came after it.
    struct WaitingMessage {
        Ref<JSCValue> text;
        MessageReply reply;
    };
    std::deque<WaitingMessage> waiting_messages_;
    Owned<GSource, drop_source> message_turn_;   // reads the next waiting message
    Owned<GSource, drop_source> quiet_report_;   // pending report_when_quiet()
    Owned<GSource, drop_source> ended_report_;   // the web process's end, not yet reported
    Owned<GSource, drop_source> own_page_load_;  // the window's page, loaded again
    Owned<GdkEvent, gdk_event_free> last_press_; // the latest main-button press on the web view
    std::uint64_t handed_input_ = 0;             // see handed_input()
    bool button_held_ = false;
    bool move_armed_ = false;
    bool closing_ = false;
    guint32 side_press_time_ = 0;
    int side_press_button_ = 0;
    int side_clicks_ = 0;
};

} // namespace orvix::platform::gtk
