#pragma once

// A real web view in this process, showing Kāvo's page as the shell prepares it, and a
// way to run script in it and wait for the answer.

#include "context.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/web_view_setup.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace orvix::testing {

using nlohmann::json;

class WebViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto loop = platform::open_event_loop("com.you.kavo.tests");
        ASSERT_TRUE(loop) << loop.error().message;
        loop_ = std::move(*loop).release();
        auto context = kavo::make_context();
        ASSERT_TRUE(context) << context.error().message;
        context_ = new Context(*std::move(context));
    }

    void SetUp() override {
        const WindowConfig& main = context_->config.windows.front();
        auto window = loop_->create_window(main, web_view_setup(*context_, main),
                                           [this](platform::Window&) { window_ = nullptr; });
        ASSERT_TRUE(window) << window.error().message;
        window_ = *window;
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
        if (window_ != nullptr)
            window_->close();
        EXPECT_EQ(window_, nullptr) << "the window survived its close";
    }

    // Runs an async function body in the page; its result as JSON, or the error text.
    json eval(const std::string& body) {
        json answer;
        window_->evaluate(body, [&](Result<std::string> result) {
            answer = result ? json::parse(*result) : json{{"error", result.error().message}};
            loop_->quit(0);
        });
        loop_->run([] {});
        return answer;
    }

    static inline platform::EventLoop* loop_ = nullptr;
    static inline Context* context_ = nullptr;
    platform::Window* window_ = nullptr;
};

} // namespace orvix::testing
