// Load on the command bridge: Kāvo's shell and page in this process, `greet` called 100,000
// times one after the other and then 100,000 times all in flight at once, after a warm-up. Every
// call must be answered once with its own greeting; the shell's resident memory is read after
// the warm-up and after each load. Then the time of one path resolution of 100,000 and of
// 1,000,000 segments.
//
// Prints one line per figure: "<figure>\t<value>\t<unit>". Exits 1 when a call went unanswered
// or was answered wrongly.

#include "context.hpp"
#include "lib.hpp"
#include "orvix/application/shell.hpp"
#include "page.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace {

using nlohmann::json;
using orvix_bench::Page;

constexpr int kWarmUp = 10000;
constexpr int kCalls = 100000;

// Each call greets its own number and checks that it got its own answer back.
constexpr const char* kLoad = R"(
const one = (i) => window.__ORVIX_INTERNALS__.invoke('greet', {name: String(i)})
  .then((a) => a === 'Hello, ' + i + "! You've been greeted from Kelm!" ? 1 : 0, () => 0);
let right = 0;
const start = performance.now();
if (sequential) {
  for (let i = 0; i < n; i++) right += await one(i);
} else {
  for (const r of await Promise.all(Array.from({length: n}, (_, i) => one(i)))) right += r;
}
return {right, ms: performance.now() - start};
)";

long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Runs `n` calls; false when one was not answered with its own greeting.
bool load(Page& page, const char* name, bool sequential, int n) {
    const json result =
        page.run("const sequential = " + std::string(sequential ? "true" : "false") +
                 ", n = " + std::to_string(n) + ";" + kLoad);
    const int right = result.at("right").get<int>();
    std::printf("%s: answered with their own greeting\t%d\tof %d calls\n", name, right, n);
    std::printf("%s: time\t%.0f\tms\n", name, result.at("ms").get<double>());
    std::printf("%s: shell resident memory after\t%ld\tKiB\n", name, resident_kib());
    std::fflush(stdout);
    return right == n;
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

    bool all_right = load(page, "warm-up", true, kWarmUp);
    all_right = load(page, "greet, one at a time", true, kCalls) && all_right;
    all_right = load(page, "greet, all in flight", false, kCalls) && all_right;
    // A second round shows whether memory keeps growing with the calls or has settled.
    all_right = load(page, "greet, one at a time, again", true, kCalls) && all_right;
    all_right = load(page, "greet, all in flight, again", false, kCalls) && all_right;
    // Path resolution is linear in the paths' length: ten times the segments, about ten times
    // the time (a quadratic step would make it a hundred).
    for (const int segments : {100000, 1000000}) {
        const json resolved = page.run(
            "const paths = Array(" + std::to_string(segments) +
            ").fill('ab'); const start = performance.now();"
            "const out = await window.__ORVIX_INTERNALS__.invoke('plugin:path|resolve', {paths});"
            "return {ms: performance.now() - start, length: out.length};");
        std::printf("plugin:path|resolve of %d two-letter segments: time\t%.0f\tms\n", segments,
                    resolved.at("ms").get<double>());
        all_right =
            resolved.at("length").get<std::size_t>() > 3 * std::size_t(segments) && all_right;
    }
    std::fflush(stdout);
    // The shell's own exit path is for its last window; here the figures are all that matter.
    std::_Exit(all_right ? 0 : 1);
}
