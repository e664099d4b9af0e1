#pragma once

#include "orvix/platform/platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace orvix::platform::gtk {

Monitor to_monitor(GdkMonitor* monitor);

// A top-level GTK window holding one WebKit web view.
class GtkWebWindow final : public Window {
  public:
    GtkWebWindow(const WindowConfig& config, WebViewSetup setup, WebKitWebContext* context,
                 std::function<void(GtkWebWindow&)> on_destroyed);
    ~GtkWebWindow() override;

    const std::string& label() const override { return label_; }
    WindowState state() const override;
    std::optional<Monitor> current_monitor() const override;
    void minimize() override;
    void maximize() override;
    void unmaximize() override;
    void close() override;
    void start_dragging() override;
    void print() override;
    void run_script(const std::string& script) override;
    void evaluate(std::string body, std::function<void(Result<std::string>)> done) override;

    // The page scheme handler finds the web view's setup through this.
    static GtkWebWindow* of(WebKitWebView* view);
    const WebViewSetup& setup() const { return setup_; }

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
    static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);

    std::string label_;
    WebViewSetup setup_;
    std::function<void(GtkWebWindow&)> on_destroyed_;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GdkEvent* last_press_ = nullptr; // the latest button press on the web view
};

} // namespace orvix::platform::gtk
