#include "orvix/application/shell.hpp"

#include "orvix/application/report.hpp"
#include "orvix/application/running_app.hpp"
#include "orvix/bridge/run_key.hpp"
#include "orvix/command_groups/app.hpp"
#include "orvix/command_groups/path.hpp"
#include "orvix/command_groups/window.hpp"
#include "orvix/command_groups/window_description.hpp"
#include "orvix/command_groups/window_setters.hpp"
#include "orvix/page/scripts.hpp"
#include "orvix/page/side_button.hpp"
#include "orvix/page/web_view_setup.hpp"
#include "orvix/window_state/input_catch_up.hpp"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace orvix {
namespace {

constexpr std::string_view kCloseRequested = "orvix://close-requested";
// How long a quit lets a page that has not caught up with its input be before asking again:
// a moment, not at once, since the page's engine needs the cores more than the question does.
constexpr std::chrono::milliseconds kAskAgain(10);

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

// A group that takes none of its commands: each answers "Command <name> not found".
bool takes_nothing(Request&, const Responder&) {
    return false;
}

void write_stderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

KeyPress menu_key(const platform::KeyPress& key) {
    ModifierMask modifiers = 0;
    modifiers |= key.control ? key_modifier::control : 0;
    modifiers |= key.shift ? key_modifier::shift : 0;
    modifiers |= key.alt ? key_modifier::alt : 0;
    modifiers |= key.super ? key_modifier::super : 0;
    return KeyPress{key.key, modifiers};
}

} // namespace

Result<std::unique_ptr<Shell>> Shell::build(Builder builder, Context context) {
    auto loop = platform::open_event_loop(context.config.product_name, context.config.identifier);
    if (!loop) {
        return fail("Runtime(" + debug_quoted(loop.error().message) + ")", loop.error().where);
    }
    return build(std::move(builder), std::move(context), std::move(*loop));
}

Result<std::unique_ptr<Shell>> Shell::build(Builder builder, Context context,
                                            std::unique_ptr<platform::EventLoop> loop) {
    // The app's command tables are checked before anything is made of them.
    if (auto handler = builder.make_handler(nullptr); !handler) {
        return tl::unexpected(handler.error());
    }
    auto key = make_run_key();
    if (!key) {
        return fail("Runtime(" + debug_quoted(key.error().message) + ")", key.error().where);
    }
    std::unique_ptr<Shell> shell(
        new Shell(std::move(builder), std::move(context), std::move(loop), std::move(*key)));
    if (auto started = shell->start_services(); !started) {
        return tl::unexpected(started.error());
    }
    return shell;
}

Shell::Shell(Builder builder, Context context, std::unique_ptr<platform::EventLoop> loop,
             std::string key)
    : builder_(std::move(builder)), context_(std::move(context)), loop_(std::move(loop)),
      menu_(default_menu(context_.package, platform::application_name())),
      bridge_(*loop_, *context_.permissions, std::move(key), groups_,
              *builder_.make_handler(&runtime_)) {
    // Installed once, before the loop runs.
    loop_->install_menu(menu_);
    groups_.emplace("path", path_group(platform::known_directories(context_.config.identifier)));
    groups_.emplace(
        "event",
        event_group(
            events_,
            [this](std::vector<EventDelivery> deliveries) { run_event_scripts(deliveries); },
            [listeners = native_listeners_](const Event& event) { listeners->hear(event); }));
    const WindowLifecycle lifecycle{
        [this](const nlohmann::json& description) { return open_described(description); },
        [this](const std::string& label) { destroy(label); }};
    groups_.emplace("window", window_group(windows_, *loop_, runtime_, lifecycle));
    groups_.emplace("webview", webview_group(windows_, *loop_, runtime_, lifecycle));
    running_ = &make_running_app(*this);
    groups_.emplace("app", app_group(context_.config, context_.package));
    // Registered, with none of their commands in this shell yet.
    for (const char* name : {"resources", "image", "menu", "__ORVIX_CHANNEL__"}) {
        groups_.emplace(name, takes_nothing);
    }
}

Shell::~Shell() {
    // The app's handle first (a thread of the app's may be calling it), then the workers
    // before the groups and the bridge their tasks point into; the windows go without events,
    // and the loop last.
    let_go(*running_);
    runtime_.stop();
    if (settling_) {
        settling_->done = true; // a page answering as its window goes finds nothing to do
    }
    windows_.clear();
}

Result<void> Shell::start_services() {
    const ServiceHost host{context_, runtime_};
    for (auto& service : builder_.services_) {
        if (!service.init) {
            continue;
        }
        auto commands = service.init(host);
        if (!commands) {
            return fail("PluginInitialization(" + debug_quoted(service.name) + ", " +
                            debug_quoted(commands.error().message) + ")",
                        commands.error().where);
        }
        if (*commands) {
            groups_.insert_or_assign(service.name, *std::move(commands));
        }
    }
    return {};
}

platform::WindowEvents Shell::window_events() {
    platform::WindowEvents events;
    events.message = [this](platform::Window& from, const std::string& page_url,
                            const platform::PostedText& text, platform::MessageReply reply) {
        if (const auto hang = hangs_.find(from.label()); hang != hangs_.end()) {
            hang->second.waited = 0; // the page's script runs
        }
        bridge_.on_message(from, page_url, text, std::move(reply));
    };
    events.load_started = [this](platform::Window& window) {
        events_->forget(window.label());
        bridge_.forget(window.label());
    };
    events.web_process_ended = [this](platform::Window& window) { on_web_process_ended(window); };
    events.maximized_changed = [this](platform::Window& window, bool maximized) {
        if (Windows::Entry* entry = windows_.find(window.label())) {
            entry->maximize.reported(maximized);
        }
    };
    events.close_requested = [this](platform::Window& window, std::function<void()> go_on) {
        // Nothing vetoes a close: the page only hears of it before its window goes.
        emit_to_window(window.label(), kCloseRequested, std::move(go_on));
    };
    events.key_pressed = [this](platform::Window& window, const platform::KeyPress& key) {
        return on_key(window, key);
    };
    events.side_button = [](platform::Window& window, const platform::SideButton& b) {
        window.run_script(side_button_script(SideButtonEvent{b.press, b.button, b.buttons, b.detail,
                                                             b.x, b.y, b.screen_x, b.screen_y,
                                                             b.ctrl, b.meta, b.shift, b.alt}));
    };
    events.sent_to_page = [this](platform::Window& window) { watch_page(window.label()); };
    events.destroyed = [this](platform::Window& gone) { forget_window(gone.label()); };
    return events;
}

void Shell::forget_window(std::string label) {
    events_->forget(label);
    bridge_.forget(label);
    restarts_.erase(label);
    hangs_.erase(label);
    windows_.remove(label); // deletes the window
    // The last window's destruction raises an exit request; nothing vetoes it.
    if (windows_.empty()) {
        loop_->quit(0);
    }
}

void Shell::destroy(const std::string& label) {
    if (windows_.contains(label)) {
        forget_window(label);
    }
}

Result<void> Shell::open_described(const nlohmann::json& description) {
    auto described = read_window_description(description);
    if (!described) {
        return tl::unexpected(described.error());
    }
    auto opened = open(described->config);
    if (!opened) {
        return tl::unexpected(opened.error());
    }
    Windows::Entry* entry = windows_.find(described->config.label);
    for (auto& operation : described->after) {
        const bool limits = std::holds_alternative<platform::operation::SetSizeLimits>(operation);
        carry_out(*entry, SetterRequest{std::move(operation), false,
                                        limits ? LimitsPart::both : LimitsPart::none});
    }
    return {};
}

void Shell::run_event_scripts(const std::vector<EventDelivery>& deliveries) {
    for (const auto& delivery : deliveries) {
        if (const Windows::Entry* entry = windows_.find(delivery.webview)) {
            entry->window->run_script(delivery.script);
        }
    }
}

void Shell::emit_everywhere(const Event& event) {
    run_event_scripts(events_->emit(event.name, event.payload));
    native_listeners_->hear(event);
}

Result<platform::Window*> Shell::open(const WindowConfig& config) {
    if (windows_.contains(config.label)) {
        return fail(duplicate_label_message(config.label));
    }
    std::vector<std::string_view> scripts, global_scripts;
    for (const Service& service : builder_.services_) {
        scripts.insert(scripts.end(), service.scripts.begin(), service.scripts.end());
        global_scripts.insert(global_scripts.end(), service.global_scripts.begin(),
                              service.global_scripts.end());
    }
    auto window = loop_->create_window(config,
                                       web_view_setup(context_.config, *context_.assets, config,
                                                      bridge_.key(), scripts, global_scripts),
                                       window_events());
    if (!window) {
        return tl::unexpected(window.error());
    }
    auto added = windows_.add(*std::move(window), config);
    if (added) {
        hangs_.insert_or_assign(config.label, HangWatch{.opened = ++openings_});
    }
    return added;
}

void Shell::emit_to_window(const std::string& label, std::string_view event,
                           std::function<void()> done) {
    const Windows::Entry* entry = windows_.find(label);
    std::vector<EventDelivery> deliveries;
    for (auto& delivery : events_->emit(event, nullptr)) {
        if (delivery.webview == label) {
            deliveries.push_back(std::move(delivery));
        }
    }
    if (entry == nullptr || deliveries.empty()) {
        done();
        return;
    }
    // Evaluated rather than fired: `done` waits until the listeners have run, or for a moment
    // at most: a listener that never returns must not keep the window open for good.
    constexpr std::chrono::milliseconds kLongestWait(1500);
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    const auto finish = [once] {
        if (auto go_on = std::exchange(*once, nullptr)) {
            go_on();
        }
    };
    loop_->run_after(kLongestWait, finish);
    entry->window->evaluate(deliveries.front().script,
                            [finish](const Result<std::string>&) { finish(); });
}

void Shell::on_web_process_ended(platform::Window& window) {
    const std::string label = window.label();
    events_->forget(label);
    bridge_.forget(label);
    auto& hang = hangs_[label];
    ++hang.process; // what was asked of the ended process is answered by no one
    hang.asked = hang.sent_again = false;
    const bool hung = std::exchange(hang.ended, false);
    // Ended for not answering or on its own alike, it counts against the same budget.
    const bool again = restarts_[label].allow(RestartBudget::Clock::now());
    write_stderr("orvix: the web process of window `" + label + "` " +
                 (hung ? "stopped answering and was ended; " : "ended unexpectedly; ") +
                 (again ? "reloading its page\n" : "it keeps ending, so the window closes\n"));
    if (again) {
        window.reload();
    } else {
        window.close(); // its page is gone: nothing waits for it
    }
}

// A page stuck in its script (an endless loop) answers nothing, and the window shows its last
// frame for good. The engine itself notices only input the page leaves untaken, so the shell
// asks: whenever something goes to the page (a script, or input the engine saw it leave
// untaken for a few seconds), the page is asked to run an empty script, and a page that leaves the
// ask unanswered through the app's limit in one-second turns of this watch (turns, not the clock,
// so that time this loop itself spent busy is not held against the page) gets no warning: its web
// process is ended, and the crash recovery above loads the page again in a new one. The window
// stays, and so does what the page stored. A message from the page answers for it as well. Nothing
// is asked while nothing goes to the page: an idle app wakes for nothing.
void Shell::watch_page(const std::string& label) {
    const auto watch = hangs_.find(label);
    // A quit waits for the pages already, and an ask of its own would only hold it up.
    if (watch == hangs_.end() || (settling_ && !settling_->done)) {
        return;
    }
    HangWatch& hang = watch->second;
    if (hang.watching) {
        hang.sent_again = true; // asked again at the next turn
        return;
    }
    hang.watching = true;
    ask_page(label);
    loop_->run_after(std::chrono::seconds(1),
                     [this, label, opened = hang.opened] { watch_turn(label, opened); });
}

void Shell::ask_page(const std::string& label) {
    Windows::Entry* entry = windows_.find(label);
    HangWatch& hang = hangs_.at(label);
    if (entry == nullptr || hang.asked) {
        hang.sent_again = false;
        return;
    }
    hang.asked = true; // first: the ask itself goes to the page
    hang.waited = 0;
    entry->window->evaluate("", [this, label, opened = hang.opened,
                                 process = hang.process](const Result<std::string>&) {
        const auto answered = hangs_.find(label);
        if (answered != hangs_.end() && answered->second.opened == opened &&
            answered->second.process == process) {
            answered->second.asked = false;
        }
    });
    hang.sent_again = false; // the ask comes after what went before it, itself included
}

void Shell::watch_turn(const std::string& label, std::uint64_t opened) {
    const auto watch = hangs_.find(label);
    if (windows_.find(label) == nullptr || watch == hangs_.end() ||
        watch->second.opened != opened) {
        return; // the window is gone
    }
    HangWatch& hang = watch->second;
    if (!hang.asked) {
        if (!hang.sent_again) {
            hang.watching = false; // answered, and nothing since: the watch sleeps
            return;
        }
        ask_page(label);
    } else if (++hang.waited >= context_.config.unanswered_page_limit.count() && !hang.ended) {
        hang.ended = true;
        hang.watching = false;
        windows_.find(label)->window->end_web_process();
        return;
    }
    loop_->run_after(std::chrono::seconds(1), [this, label, opened] { watch_turn(label, opened); });
}

bool Shell::on_key(platform::Window& window, const platform::KeyPress& key) {
    const auto action = linux_shortcut_action(menu_, menu_key(key));
    if (!action) {
        return false;
    }
    switch (*action) {
    case ShellAction::quit:
        quit_when_pages_settle();
        break;
    case ShellAction::close_window:
        window.close();
        break;
    case ShellAction::minimize:
    case ShellAction::hide: // a window is hidden by iconifying it here
        window.minimize();
        break;
    case ShellAction::toggle_fullscreen:
        window.set_fullscreen(!window.state().fullscreen);
        break;
    }
    return true;
}

// A quit key can arrive while input handed to a page before it (the release that ends a drag,
// whose handler stores the bound) still waits in the engine's queue, which the engine drops
// when the app ends: it sends a page its queued input one event at a time, each once the one
// before was taken up, and under load that takes as long as it takes. So the loop quits once
// each page has seen every release and key press its window handed it before the quit, as the
// shell's counter in the page tells; a page that does not answer holds the quit for a few
// seconds at most (one that hangs for good is the hung-page watch's).
void Shell::quit_when_pages_settle() {
    constexpr std::chrono::seconds kLongestWait(3);
    if (settling_ && !settling_->done) {
        return; // on its way already
    }
    if (const auto going = std::exchange(quit_started_, nullptr)) {
        going();
    }
    settling_ = std::make_shared<Settling>();
    settling_->pages = windows_.labels().size();
    loop_->run_after(kLongestWait, [this, settling = settling_] { settled(*settling); });
    if (settling_->pages == 0) {
        settled(*settling_);
    }
    for (const std::string& label : windows_.labels()) {
        settle_page(label, windows_.find(label)->window->handed_input(), settling_);
    }
}

void Shell::settle_page(const std::string& label, std::uint64_t handed,
                        std::shared_ptr<Settling> settling) {
    if (settling->done) {
        return;
    }
    auto* entry = windows_.find(label);
    if (entry == nullptr) {
        page_settled(*settling); // a page that is gone has nothing left to take up
        return;
    }
    entry->window->evaluate_in_shell_world(
        std::string(kInputSeenQuestion),
        [this, label, handed, settling](const Result<std::string>& answer) {
            const auto* asked = windows_.find(label);
            // A failed question has no page behind it that could still take input up.
            if (asked == nullptr || !answer ||
                caught_up(handed, asked->window->handed_input(), seen_count(*answer))) {
                page_settled(*settling);
                return;
            }
            loop_->run_after(kAskAgain, [this, label, handed, settling] {
                settle_page(label, handed, settling);
            });
        });
}

void Shell::page_settled(Settling& settling) {
    if (!settling.done && --settling.pages == 0) {
        settled(settling);
    }
}

void Shell::settled(Settling& settling) {
    if (!settling.done) {
        settling.done = true;
        loop_->quit(0);
    }
}

int Shell::run(std::function<void(int code)> clean_up) {
    // The system's quit waits for the pages as the quit key does.
    loop_->on_system_quit([this] { quit_when_pages_settle(); }, std::move(clean_up));
    return loop_->run([this] {
        for (const auto& window : context_.config.windows) {
            if (!window.create) {
                continue;
            }
            if (auto opened = open(window); !opened) {
                write_stderr(panic_report("main", opened.error().where,
                                          "Failed to setup app: " + opened.error().message));
                loop_->quit(101);
                return;
            }
        }
        if (builder_.on_start_) {
            builder_.on_start_(*running_);
        }
    });
}

void Shell::exit() {
    for (auto& service : builder_.services_) {
        if (service.on_exit) {
            service.on_exit();
        }
    }
}

int run_to_end(std::unique_ptr<Shell> shell) {
    const auto clean_up = [&shell](int code) {
        if (code == 0) {
            shell->exit();
        }
        // The exit clean-up: the workers stop, then the windows and the rest go.
        shell.reset();
    };
    const int code = shell->run(clean_up);
    clean_up(code);
    return code;
}

} // namespace orvix
