#include "orvix/app.hpp"

#include "orvix/application/report.hpp"
#include "orvix/application/shell.hpp"
#include "orvix/platform/instance.hpp"
#include "orvix/platform/system.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <pthread.h>

namespace orvix {
namespace {

constexpr std::string_view kMainThread = "main";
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
    platform::name_current_thread(kContextThread);
    Result<Context> context = fail("");
    // A routine that throws fails like one that returns an error, on this thread.
    try {
        context = job.routine();
    } catch (const std::exception& e) {
        context = fail(e.what());
    } catch (...) {
        context = fail("the context-creation routine threw");
    }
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
    ContextJob job{routine, std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kContextStack);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attributes, build_context, &job);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        die(kMainThread, std::source_location::current(),
            "unable to create thread with 8MiB stack: " + std::string(std::strerror(rc)) +
                " (os error " + std::to_string(rc) + ")");
    }
    pthread_join(thread, nullptr);
    if (!job.context) {
        write_stderr("the generated Orvix `Context` panicked during creation\n");
        std::_Exit(101);
    }
    return std::move(*job.context);
}

} // namespace

Builder Builder::with_defaults() {
    return Builder{};
}

Builder& Builder::service(Service service) {
    services_.push_back(std::move(service));
    return *this;
}

Builder& Builder::commands(std::vector<Command> table) {
    commands_.insert(commands_.end(), std::make_move_iterator(table.begin()),
                     std::make_move_iterator(table.end()));
    return *this;
}

Builder& Builder::invoke_handler(Handler handler) {
    handler_ = std::move(handler);
    return *this;
}

Builder& Builder::on_start(std::function<void(RunningApp&)> started) {
    on_start_ = std::move(started);
    return *this;
}

Result<Handler> Builder::make_handler(Runtime* workers) const {
    for (auto at = commands_.begin(); at != commands_.end(); ++at) {
        if (std::find_if(commands_.begin(), at,
                         [at](const Command& earlier) { return earlier.name == at->name; }) != at) {
            return fail("command `" + std::string(at->name) + "` is declared twice");
        }
    }
    Handler table = command_table(commands_, workers);
    if (!handler_) {
        return table;
    }
    return
        [table = std::move(table), handler = handler_](Request& request, const Responder& respond) {
            return table(request, respond) || handler(request, respond);
        };
}

void run(Builder builder, ContextRoutine make_context) {
    Context context = make_context_on_own_thread(make_context);
    // A later launch shows the running instance's window instead of a window of its own.
    auto instance = platform::claim_instance(context.config.identifier);
    if (instance.handed_over) {
        std::_Exit(0);
    }
    auto shell = Shell::build(std::move(builder), std::move(context));
    if (!shell) {
        die(kMainThread, shell.error().where,
            "error while running orvix application: " + shell.error().message);
    }
    // A launch while this one quits (which may wait for its pages) runs on its own: handed
    // over, it would end with the instance that is going.
    (*shell)->on_quit_started([&instance] { instance.hold.reset(); });
    const int code = run_to_end(std::move(*shell));
    // A direct exit: nothing else is cleaned up.
    std::_Exit(code);
}

} // namespace orvix
