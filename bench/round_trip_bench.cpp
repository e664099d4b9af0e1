// The command round trip from page script: `greet` through Kāvo's shell against the floor of
// the engine's own reply-capable script message, both in the same web view of this process,
// measured by the same page script in alternating order, round after round.
//
// Prints one sample line per figure and round (see bench/README.md).

#include "context.hpp"
#include "lib.hpp"
#include "orvix/application/shell.hpp"
#include "page.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <webkit2/webkit2.h>

namespace {

using nlohmann::json;
using orvix_bench::Page;

constexpr int kRounds = 9;

// How one figure is measured: `chunks` runs of `size` calls of each side, the sides taking turns
// so that both meet the same load from the rest of the machine; a run is `size` calls awaited
// one after the other, or `size` calls in flight at once.
struct Method {
    bool sequential;
    int size;
    int chunks;
    int warm_up; // calls of each side before the clock starts
};

constexpr Method kSequential{true, 200, 10, 300};
constexpr Method kBatches{false, 500, 40, 500};
constexpr Method kAllInFlight{false, 20000, 2, 500};

// Times both sides as `method` says, `greet` first in the first chunk when greet_first. Returns
// the milliseconds spent by each side. The page's clock ticks in whole milliseconds, far coarser
// than one call: runs are timed, not calls.
constexpr const char* kMeasure = R"(
const calls = {
  greet: () => window.__ORVIX_INTERNALS__.invoke('greet', {name: 'x'}),
  raw: () => window.webkit.messageHandlers.raw.postMessage('x'),
};
const run = sequential
  ? async (call, n) => { for (let i = 0; i < n; i++) await call(); }
  : (call, n) => Promise.all(Array.from({length: n}, call));
const order = greetFirst ? ['greet', 'raw'] : ['raw', 'greet'];
for (const side of order) await run(calls[side], warmUp);
const spent = {greet: 0, raw: 0};
for (let chunk = 0; chunk < chunks; chunk++) {
  for (const side of chunk % 2 === 0 ? order : [...order].reverse()) {
    const start = performance.now();
    await run(calls[side], size);
    spent[side] += performance.now() - start;
  }
}
return spent;
)";

// Answers at once with a short text: the least a reply-capable handler can do.
gboolean answer_raw(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) {
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), "x");
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    return TRUE;
}

// The shell's web view is a child of its only top-level window.
WebKitWebView* shell_web_view() {
    GList* windows = gtk_window_list_toplevels();
    WebKitWebView* view = nullptr;
    for (GList* item = windows; item != nullptr && view == nullptr; item = item->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
        if (child != nullptr && WEBKIT_IS_WEB_VIEW(child)) {
            view = WEBKIT_WEB_VIEW(child);
        }
    }
    g_list_free(windows);
    return view;
}

struct Sample {
    double greet, raw;
};

// Milliseconds per call (sequential) or calls per second (in flight) of each side.
Sample measure(Page& page, const Method& method, bool greet_first) {
    const std::string parameters =
        "const sequential = " + std::string(method.sequential ? "true" : "false") +
        ", size = " + std::to_string(method.size) + ", chunks = " + std::to_string(method.chunks) +
        ", warmUp = " + std::to_string(method.warm_up) +
        ", greetFirst = " + std::string(greet_first ? "true" : "false") + ";";
    const json spent = page.run(parameters + kMeasure);
    const double calls = method.size * method.chunks;
    auto figure = [&](const char* side) {
        const double ms = spent.at(side).get<double>();
        return method.sequential ? ms / calls : calls / (ms / 1000);
    };
    return {figure("greet"), figure("raw")};
}

// One sample line of the suite's table (see bench/README.md).
void print_sample(const std::string& figure, const char* unit, const char* better, Sample sample) {
    std::printf("%s\t%s\t%s\traw script message\t%.6g\t%.6g\n", figure.c_str(), unit, better,
                sample.greet, sample.raw);
    std::fflush(stdout);
}

} // namespace

int main() {
    auto context = kavo::make_context();
    if (!context) {
        std::fprintf(stderr, "%s\n", context.error().message.c_str());
        return 1;
    }
    auto shell = orvix::Shell::build(kavo::builder(), *std::move(context));
    if (!shell) {
        std::fprintf(stderr, "%s\n", shell.error().message.c_str());
        return 1;
    }
    auto window = (*shell)->open((*shell)->context().config.windows.front());
    if (!window) {
        std::fprintf(stderr, "%s\n", window.error().message.c_str());
        return 1;
    }
    Page page(**shell, **window);
    page.wait_until_loaded();

    // The floor's handler joins the shell's on the same web view: same engine, same page,
    // same process.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(shell_web_view());
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "raw", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::raw", G_CALLBACK(answer_raw),
                     nullptr);
    // Both sides must answer as expected, or the figures would time something else.
    const json answers = page.run("return [await window.__ORVIX_INTERNALS__.invoke('greet', "
                                  "{name: 'x'}), await window.webkit.messageHandlers.raw"
                                  ".postMessage('x')];");
    if (answers != json{"Hello, x! You've been greeted from Kelm!", "x"}) {
        std::fprintf(stderr, "unexpected answers: %s\n", answers.dump().c_str());
        return 1;
    }

    const std::string in_flight =
        "round trip: greet, " + std::to_string(kAllInFlight.size) + " calls in flight";
    const std::string batches =
        "round trip: greet, batches of " + std::to_string(kBatches.size) + " in flight";
    for (int round = 0; round < kRounds; ++round) {
        const bool greet_first = round % 2 == 0;
        print_sample("round trip: greet, one call at a time", "ms/call", "lower",
                     measure(page, kSequential, greet_first));
        print_sample(in_flight, "calls/s", "higher", measure(page, kAllInFlight, greet_first));
        print_sample(batches, "calls/s", "higher", measure(page, kBatches, greet_first));
    }
    // The shell's own exit path is for its last window; here the figures are all that matter.
    std::_Exit(0);
}
