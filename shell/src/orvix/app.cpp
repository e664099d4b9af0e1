/*
 * Takes a builder and a context routine from start-up to process exit. The context is made first,
 * on a separate thread that is joined before anything else happens. A Runner then opens the event
 * loop, initialises the services in the order they were added, and creates the windows from the
 * callback it gives the loop. The set of open window labels decides when the loop is told to quit,
 * and the loop's exit code decides whether the services' exit hooks run.
 */
#include "orvix/app.hpp"

#include "orvix/platform/platform.hpp"
#include "orvix/report.hpp"
#include "orvix/web_view_setup.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <set>

namespace orvix {
namespace {

constexpr std::string_view kMainThread = "main";
// Cut to 15 bytes for the system, this reads "generated orvix".
constexpr std::string_view kContextThread = "generated orvix context creation";
constexpr std::size_t kContextStack = 8 * 1024 * 1024;

void write_stderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

struct ContextJob {
    ContextRoutine routine;
    std::optional<Context> context;
};

void* build_context(void* arg) {
    auto& job = *static_cast<ContextJob*>(arg);
    // Linux keeps 15 bytes of a thread name; reports use the whole logical name.
    pthread_setname_np(pthread_self(), std::string(kContextThread.substr(0, 15)).c_str());
    auto context = job.routine();
    // The error is reported here, on the thread that met it; the context left empty is how the
    // joining thread learns of the failure.
    if (!context) {
        write_stderr(panic_report(kContextThread, context.error().where, context.error().message));
        return nullptr;
    }
    job.context = std::move(*context);
    return nullptr;
}

// Runs the routine on a thread of its own with a fixed 8 MiB stack, whatever the main
// thread's stack is, and moves the context back to this thread.
Context make_context_on_own_thread(ContextRoutine routine) {
    // Lives in this stack frame while the other thread writes to it, so the join must come before
    // the context is read or this function returns.
    ContextJob job{routine, std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kContextStack);
    pthread_t thread;
    // The error number is the return value, not errno, so the message below is built from rc.
    const int rc = pthread_create(&thread, &attributes, build_context, &job);
    pthread_attr_destroy(&attributes);
    if (rc != 0)
        die(kMainThread, std::source_location::current(),
            "unable to create thread with 8MiB stack: " + std::string(std::strerror(rc)) +
                " (os error " + std::to_string(rc) + ")");
    pthread_join(thread, nullptr);
    if (!job.context) {
        write_stderr("the generated Orvix `Context` panicked during creation\n");
        std::_Exit(101);
    }
    return std::move(*job.context);
}

// Wraps the text in quotes and puts a backslash before each quote or backslash: a"b becomes
// "a\"b". Other characters, line breaks included, pass unchanged.
std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

} // namespace

Builder Builder::with_defaults() {
    return Builder{};
}

Builder& Builder::service(Service service) {
    services_.push_back(std::move(service));
    return *this;
}

struct Runner {
    Builder builder;
    Context context;
    std::unique_ptr<platform::EventLoop> loop;
    std::set<std::string> open_windows;

    // Run step 1: everything that must hold before the loop starts. Errors come back
    // in their debug rendering.
    Result<void> build() {
        auto opened = platform::open_event_loop(context.config.identifier);
        if (!opened)
            return fail("Runtime(" + debug_quoted(opened.error().message) + ")",
                        opened.error().where);
        loop = std::move(*opened);
        for (auto& service : builder.services_) {
            if (!service.init)
                continue;
            // The first failure stops the loop, so services added later are not initialised.
            if (auto ok = service.init(); !ok)
                return fail("PluginInitialization(" + debug_quoted(service.name) + ", " +
                                debug_quoted(ok.error().message) + ")",
                            ok.error().where);
        }
        return {};
    }

    Result<void> create_windows() {
        for (const auto& window : context.config.windows) {
            if (!window.create)
                continue;
            // The callback holds this Runner's address, so the Runner must not move once windows
            // exist.
            auto created = loop->create_window(window, web_view_setup(context, window),
                                               [this](platform::Window& gone) { closed(gone); });
            if (!created)
                return tl::unexpected(created.error());
            open_windows.insert(window.label);
        }
        return {};
    }

    // The last window's destruction raises an exit request; nothing vetoes it.
    void closed(platform::Window& window) {
        open_windows.erase(window.label());
        if (open_windows.empty())
            loop->quit(0);
    }

    [[noreturn]] void run() {
        if (auto built = build(); !built)
            die(kMainThread, built.error().where,
                "error while running orvix application: " + built.error().message);
        const int code = loop->run([this] {
            if (auto created = create_windows(); !created) {
                write_stderr(panic_report(kMainThread, created.error().where,
                                          "Failed to setup app: " + created.error().message));
                // A nonzero code also keeps the exit hooks below from running.
                loop->quit(101);
            }
        });
        if (code == 0)
            for (auto& service : builder.services_)
                if (service.on_exit)
                    service.on_exit();
        // Skips destructors and atexit handlers, so work a service needs done at the end belongs
        // in on_exit.
        std::_Exit(code);
    }
};

void run(Builder builder, ContextRoutine make_context) {
    Context context = make_context_on_own_thread(make_context);
    Runner{std::move(builder), std::move(context), nullptr, {}}.run();
}

} // namespace orvix
