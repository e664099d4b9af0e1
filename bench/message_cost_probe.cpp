// What a large page message costs the shell: Kāvo's shell and page in this process, the page
// sending each case once. For each: the most memory this process held at once (its peak
// resident set, reset before the case) above what it held before, and the longest the main
// loop went without turning (a 10 ms tick on the loop notes the longest gap).
// Usage: bench_message_cost [megabytes]   (100 by default)

#include "context.hpp"
#include "lib.hpp"
#include "orvix/application/shell.hpp"
#include "page.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A field of /proc/self/status in MB.
double status_mb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(field + ":")) {
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
        }
    }
    return 0;
}

void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Ticks {
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
};

void tick(orvix::Shell& shell, std::shared_ptr<Ticks> ticks) {
    const auto now = Clock::now();
    ticks->longest = std::max(ticks->longest, now - ticks->last);
    ticks->last = now;
    shell.loop().run_after(std::chrono::milliseconds(10), [&shell, ticks] { tick(shell, ticks); });
}

} // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;
    auto context = kavo::make_context();
    if (!context) {
        return 1;
    }
    auto shell = orvix::Shell::build(kavo::builder(), *std::move(context));
    if (!shell) {
        return 1;
    }
    auto window = (*shell)->open((*shell)->context().config.windows.front());
    if (!window) {
        return 1;
    }
    orvix_bench::Page page(**shell, **window);
    page.wait_until_loaded();
    const std::string size = std::to_string(megabytes) + " * 1024 * 1024";
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"greet with a long name",
         "const name = 'n'.repeat(" + size +
             ");"
             "const answer = await window.__ORVIX_INTERNALS__.invoke('greet', { name });"
             "return answer.length;"},
        {"the same text posted to the handler without the key",
         "const text = 'n'.repeat(" + size +
             ");"
             "try { await window.webkit.messageHandlers.ipc.postMessage(text); } catch (e) {}"
             "return true;"},
        {"the same from a cross-origin data: frame",
         "const frame = document.createElement('iframe');"
         "frame.src = 'data:text/html,<script>window.webkit.messageHandlers.ipc.postMessage('"
         " + '\"n\".repeat(" +
             size +
             ")).catch(() => 0).then(() => parent.postMessage(1, \"*\"))"
             "</script>';"
             "const done = new Promise((resolve) => addEventListener('message', resolve, { once: "
             "true"
             " }));"
             "document.body.append(frame);"
             "await Promise.race([done, new Promise((resolve) => setTimeout(resolve, 60000))]);"
             "frame.remove(); return true;"},
    };
    auto ticks = std::make_shared<Ticks>();
    tick(**shell, ticks);
    std::printf("%d MB messages\n", megabytes);
    for (const auto& c : cases) {
        page.run("return true;");
        const double before = status_mb("VmRSS");
        reset_peak();
        ticks->longest = {};
        ticks->last = Clock::now();
        const auto start = Clock::now();
        page.run(c.script);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("%-52s peak %6.0f MB above %4.0f MB (%.1fx)  loop blocked %5.2f s  settled "
                    "%5.2f s\n",
                    c.name, status_mb("VmHWM") - before, before,
                    (status_mb("VmHWM") - before) / megabytes,
                    std::chrono::duration<double>(ticks->longest).count(), seconds);
    }
    return 0;
}
