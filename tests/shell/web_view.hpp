#pragma once

// A real web view in this process, showing Kāvo's page as the shell prepares it, and a
// way to run script in it and wait for the answer.

#include "context.hpp"
#include "lib.hpp"
#include "orvix/application/shell.hpp"
#include "orvix/page/scripts.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace orvix::testing {

using nlohmann::json;

// Runs `body` with standard error going to a file, and returns what was written there.
template <typename F> std::string capture_stderr(F body) {
    std::fflush(stderr);
    char path[] = "/tmp/orvix-stderr-XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(2);
    dup2(file, 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

// Runs a command line and returns its standard output.
inline std::string shell_out(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

class WebViewTest : public ::testing::Test {
  protected:
    // One shell for the whole suite, as Kāvo builds it, destroyed normally at its end.
    static void SetUpTestSuite() { build_shell(kavo::builder()); }
    static void build_shell(Builder builder) {
        auto context = kavo::make_context();
        ASSERT_TRUE(context) << context.error().message;
        auto shell = Shell::build(std::move(builder), *std::move(context));
        ASSERT_TRUE(shell) << shell.error().message;
        shell_ = *std::move(shell);
    }
    static void TearDownTestSuite() { shell_.reset(); }

    // Opens a window like Kāvo's "main", or with the given changes, and waits for its page.
    void SetUp() override { open(main_window()); }

    static WindowConfig main_window() { return shell_->context().config.windows.front(); }

    void open(const WindowConfig& config) {
        auto window = shell_->open(config);
        ASSERT_TRUE(window) << window.error().message;
        window_ = *window;
        window_label_ = config.label;
        // Wait until the page has loaded. Each probe answers at once: one still
        // pending when the navigation replaces the blank document would never answer.
        const std::string loaded = "return location.href !== 'about:blank' &&"
                                   " document.readyState === 'complete';";
        json answer;
        for (int attempt = 0; attempt < 1000 && answer != true; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            answer = eval(loaded);
        }
        ASSERT_EQ(answer, true);
    }

    void TearDown() override {
        if (auto* window = find(window_label_)) {
            window->close();
        }
        EXPECT_EQ(find(window_label_), nullptr) << "the window survived its close";
    }

    // Runs an async function body in the page; its result as JSON, or the error text.
    json eval(const std::string& body) {
        json answer;
        window_->evaluate(body, [&](Result<std::string> result) {
            answer = result ? json::parse(*result) : json{{"error", result.error().message}};
            shell_->loop().quit(0);
        });
        shell_->loop().run([] {});
        return answer;
    }

    // The shell's count of the input the page has seen, asked in the shell's own script world
    // as a quit asks it; the error text if the question fails.
    json input_seen() {
        json seen;
        window_->evaluate_in_shell_world(
            std::string(kInputSeenQuestion), [&](Result<std::string> result) {
                seen = result ? json::parse(*result) : json{{"error", result.error().message}};
                shell_->loop().quit(0);
            });
        shell_->loop().run([] {});
        return seen;
    }

    // Calls a command through the page's bridge: {"ok": ..., "value": ...}. `args` is
    // JavaScript source; empty means the call passes no arguments at all.
    json invoke(const std::string& command, const std::string& args = "") {
        return eval("try { return { ok: true, value: await window.__ORVIX_INTERNALS__.invoke(" +
                    json(command).dump() + (args.empty() ? "" : ", " + args) +
                    ") }; } catch (e) { return { ok: false, value: e }; }");
    }

    // Polls until the expression's value equals `expected` (at most about five seconds);
    // returns the last value seen.
    json wait_for(const std::string& expression, const json& expected) {
        json seen;
        for (int attempt = 0; attempt < 250; ++attempt) {
            seen = eval("return " + expression + ";");
            if (seen == expected) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return seen;
    }

    static platform::Window* find(std::string_view label) {
        const Windows::Entry* entry = shell_->windows().find(label);
        return entry ? entry->window.get() : nullptr;
    }

    static inline std::unique_ptr<Shell> shell_;
    platform::Window* window_ = nullptr;
    std::string window_label_;
};

} // namespace orvix::testing
