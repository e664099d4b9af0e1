#include "orvix/platform/gtk/wayland.hpp"
#include "orvix/platform/gtk/window.hpp"
#include "orvix/platform/linux/main_thread.hpp"
#include "orvix/platform/linux/sandbox.hpp"
#include "orvix/platform/linux/sandbox_proof.hpp"
#include "orvix/platform/linux/start_checks.hpp"
#include "orvix/platform/linux/stored_data.hpp"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <set>

namespace orvix::platform {
namespace {

using gtk::GtkWebWindow;
using gtk::Owned;
using gtk::Ref;
using gtk::Room;
using linux_desktop::no_room_line;
using linux_desktop::room_in;

void tell(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void answer(WebKitURISchemeRequest* request, const Response& response) {
    const Owned<GBytes, g_bytes_unref> bytes(
        g_bytes_new(response.body.data(), response.body.size()));
    const auto stream = Ref<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    const auto reply = Ref<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response.body.size())));
    webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status),
                                          nullptr);
    // Every header goes into the header list, Content-Type included: set only as the
    // content type, the page's fetch would not see it. The type is set as such too:
    // without it the engine does not render the page.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
            webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
        }
    }
    webkit_uri_scheme_response_set_http_headers(reply.get(), headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

void on_page_request(WebKitURISchemeRequest* request, gpointer) {
    GtkWebWindow* window = GtkWebWindow::of(webkit_uri_scheme_request_get_web_view(request));
    if (window == nullptr || !window->setup().serve) {
        const gtk::ErrorPtr error(
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no page here"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    answer(request, window->setup().serve(webkit_uri_scheme_request_get_uri(request)));
}

// Tasks from any thread, run on the main thread in the order they came. One idle source
// drains the queue; what is left when the loop object goes is dropped, not run.
class MainQueue {
  public:
    ~MainQueue() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        if (source_ != 0) {
            g_source_remove(source_);
        }
        tasks_.clear();
    }

    void post(std::function<void()> task) {
        const std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        tasks_.push_back(std::move(task));
        if (source_ == 0) {
            source_ = g_idle_add_full(G_PRIORITY_DEFAULT, drain, this, nullptr);
        }
    }

  private:
    static gboolean drain(gpointer self) {
        auto& queue = *static_cast<MainQueue*>(self);
        std::deque<std::function<void()>> batch;
        {
            const std::lock_guard lock(queue.mutex_);
            batch.swap(queue.tasks_);
            queue.source_ = 0;
        }
        for (auto& task : batch) {
            task();
        }
        return G_SOURCE_REMOVE;
    }

    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    guint source_ = 0;
    bool closed_ = false;
};

// The page's process sees nothing of the user's files, where the system allows it; what it
// runs without is said once.
void settle_sandbox(WebKitWebContext* context, const linux_desktop::SandboxProof& proof) {
    if (const std::string lines = linux_desktop::sandbox_proof_lines(proof); !lines.empty()) {
        tell(lines);
    }
    if (!linux_desktop::no_sandbox_line(proof.needs) && !proof.refusal) {
        if (proof.gone_accessibility_bus) {
            linux_desktop::point_at_no_accessibility_bus();
        }
        gtk::leave_out_missing_accessibility_bus();
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    }
}

class GtkEventLoop final : public EventLoop {
  public:
    GtkEventLoop(Ref<WebKitWebContext> context, std::string data_folder, bool room_told,
                 std::unique_ptr<linux_desktop::SandboxProver> sandbox)
        : context_(std::move(context)), data_folder_(std::move(data_folder)), room_told_(room_told),
          sandbox_(std::move(sandbox)) {}
    ~GtkEventLoop() override { *alive_ = false; }

    int run(std::function<void()> on_ready) override {
        ORVIX_ASSERT_MAIN_THREAD();
        // Called right away rather than from the loop's first turn: the windows, and with
        // them the web processes, start a turn earlier.
        quit_requested_ = false;
        on_ready();
        if (!quit_requested_) {
            gtk_main();
        }
        // A disk that filled up while the app ran is told of too, once.
        if (const Room room = room_in(data_folder_); !room_told_ && room != Room::enough) {
            room_told_ = true;
            tell(no_room_line(room, data_folder_));
        }
        return exit_code_;
    }

    void quit(int code) override {
        ORVIX_ASSERT_MAIN_THREAD();
        exit_code_ = code;
        quit_requested_ = true;
        if (gtk_main_level() > 0) {
            gtk_main_quit();
        }
    }

    // Linux asks no app to quit and waits for its answer: Ctrl+Q is the shell's own shortcut.
    void on_system_quit(std::function<void()> /*requested*/,
                        std::function<void(int)> /*clean_up*/) override {}

    Result<std::unique_ptr<Window>> create_window(const WindowConfig& config, WebViewSetup setup,
                                                  WindowEvents events) override {
        ORVIX_ASSERT_MAIN_THREAD();
        // The first web view starts the first web process: the sandbox is settled before it.
        if (sandbox_) {
            settle_sandbox(context_.get(), sandbox_->answer());
            sandbox_.reset();
        }
        // A scheme is registered with the web context once, before the first page that
        // uses it loads.
        if (!setup.page_scheme.empty() && !schemes_.contains(setup.page_scheme)) {
            webkit_web_context_register_uri_scheme(context_.get(), setup.page_scheme.c_str(),
                                                   on_page_request, nullptr, nullptr);
            schemes_.insert(setup.page_scheme);
        }
        return std::make_unique<GtkWebWindow>(config, std::move(setup), std::move(events),
                                              context_.get());
    }

    std::vector<Monitor> monitors() const override {
        ORVIX_ASSERT_MAIN_THREAD();
        GdkDisplay* display = gdk_display_get_default();
        std::vector<Monitor> all;
        for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
            all.push_back(gtk::to_monitor(gdk_display_get_monitor(display, i)));
        }
        return all;
    }

    std::optional<Monitor> primary_monitor() const override {
        ORVIX_ASSERT_MAIN_THREAD();
        GdkDisplay* display = gdk_display_get_default();
        GdkMonitor* primary = gdk_display_get_primary_monitor(display);
        // X servers without RandR outputs (Xvfb) name no primary: take the first.
        if (primary == nullptr && gdk_display_get_n_monitors(display) > 0) {
            primary = gdk_display_get_monitor(display, 0);
        }
        if (primary == nullptr) {
            return std::nullopt;
        }
        return gtk::to_monitor(primary);
    }

    std::optional<Monitor> monitor_at(Point physical) const override {
        for (const Monitor& monitor : monitors()) {
            const double x = physical.x - monitor.position.x, y = physical.y - monitor.position.y;
            if (x >= 0 && y >= 0 && x < monitor.size.width && y < monitor.size.height) {
                return monitor;
            }
        }
        return std::nullopt;
    }

    Point cursor_position() const override {
        ORVIX_ASSERT_MAIN_THREAD();
        GdkDisplay* display = gdk_display_get_default();
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        if (gtk::on_wayland(display)) {
            return gtk::last_pointer_position(pointer);
        }
        int x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
        const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
        return {static_cast<double>(x) * scale, static_cast<double>(y) * scale};
    }

    void post_to_main(std::function<void()> task) override { queue_.post(std::move(task)); }

    void run_after(std::chrono::milliseconds delay, std::function<void()> task) override {
        ORVIX_ASSERT_MAIN_THREAD();
        // The timer owns its task and a share of the loop's life: once the loop object is
        // gone it fires without running the task, and frees both.
        struct Timer {
            std::shared_ptr<bool> alive;
            std::function<void()> task;
        };
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
            +[](gpointer data) -> gboolean {
                const auto& timer = *static_cast<Timer*>(data);
                if (*timer.alive) {
                    timer.task();
                }
                return G_SOURCE_REMOVE;
            },
            new Timer{alive_, std::move(task)},
            +[](gpointer data) { delete static_cast<Timer*>(data); });
    }

    // No menu bar on this desktop: the shell's shortcuts stand in for the menu.
    void install_menu(const Menu&) override {}

  private:
    Ref<WebKitWebContext> context_;
    std::string data_folder_;
    bool room_told_ = false;
    std::unique_ptr<linux_desktop::SandboxProver> sandbox_; // until the first web view
    std::set<std::string, std::less<>> schemes_;
    bool quit_requested_ = false;
    int exit_code_ = 0;
    MainQueue queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // main thread only
};

} // namespace

std::string_view os_name() {
    return "linux";
}

std::string application_name() {
    const char* name = g_get_application_name();
    return name != nullptr ? name : "";
}

Result<std::unique_ptr<EventLoop>> open_event_loop(const std::string& name,
                                                   const std::string& identifier) {
    // The window's class (X11) and app id (Wayland) are the identifier, which names the app's
    // desktop entry, so that the desktop matches the window to its entry; the icon and the
    // shown name are the app's name, whatever the executable is called.
    const std::string& app_id = identifier.empty() ? name : identifier;
    g_set_prgname(app_id.c_str());
    g_set_application_name(name.c_str());
    // The engine's DMA-BUF renderer starts a GL stack in every process even when nothing is
    // accelerated; shared-memory buffers draw the same page for less memory. An explicit
    // setting in the environment is kept.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    // The persistent data store: local storage survives a restart, and a full disk (the page
    // never learns of storage errors, so the user is told here). Its room is found, and the
    // stored data kept, while the toolkit opens; the sandbox is proved meanwhile too, its
    // answer needed only before the first web view.
    const gtk::String data(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr));
    linux_desktop::StartChecks checks(data.get());
    auto sandbox = std::make_unique<linux_desktop::SandboxProver>();
    if (!gtk_init_check(nullptr, nullptr)) {
        return fail("failed to initialize gtk: no display");
    }
    linux_desktop::main_thread_id() = std::this_thread::get_id();
    // Both halves of the X11 class (the toolkit's start makes the second one capitalized).
    gdk_set_program_class(app_id.c_str());
    gtk_window_set_default_icon_name(name.c_str());
    const Room room = checks.room();
    if (room != Room::enough) {
        tell(linux_desktop::no_room_line(room, data.get()));
    }
    const gtk::String cache(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr));
    const auto store = Ref<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data.get(), "base-cache-directory", cache.get(), nullptr));
    auto context =
        Ref<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(store.get()));
    return std::unique_ptr<EventLoop>(std::make_unique<GtkEventLoop>(
        std::move(context), data.get(), room != Room::enough, std::move(sandbox)));
}

} // namespace orvix::platform
