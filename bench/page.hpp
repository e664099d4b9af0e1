#pragma once

// Kāvo's page in a window of this process, for the benchmarks that drive it by script.

#include "orvix/application/shell.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace orvix_bench {

using nlohmann::json;

// A failed script ends the benchmark: its figures would mean nothing.
class Page {
  public:
    Page(orvix::Shell& shell, orvix::platform::Window& window) : shell_(shell), window_(window) {}

    // Runs an async function body in the page and waits for its JSON result.
    json run(const std::string& body) {
        json answer;
        window_.evaluate(body, [&](orvix::Result<std::string> result) {
            answer = result ? json::parse(*result) : json{{"error", result.error().message}};
            shell_.loop().quit(0);
        });
        shell_.loop().run([] {});
        if (answer.is_object() && answer.contains("error")) {
            std::fprintf(stderr, "page script failed: %s\n", answer["error"].dump().c_str());
            std::exit(1);
        }
        return answer;
    }

    void wait_until_loaded() {
        const std::string loaded = "return location.href !== 'about:blank' &&"
                                   " document.readyState === 'complete';";
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (run(loaded) == true) {
                return;
            }
        }
        std::fprintf(stderr, "the page did not load\n");
        std::exit(1);
    }

  private:
    orvix::Shell& shell_;
    orvix::platform::Window& window_;
};

} // namespace orvix_bench
