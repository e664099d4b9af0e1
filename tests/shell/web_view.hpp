#pragma once

// A real web view in this process, showing Kāvo's page as the shell prepares it, and a
// way to run script in it and wait for the answer.

#include "context.hpp"

#include "orvix/platform/platform.hpp"
#include "orvix/web_view_setup.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace orvix::testing {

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
        // Wait until the page has loaded.
        ASSERT_EQ(eval("await new Promise(r => { const ready = () => location.href !== "
                       "'about:blank' && document.readyState === 'complete'; const poll = () => "
                       "ready() ? r() : setTimeout(poll, 10); poll(); }); return true;"),
                  true);
    }

    void TearDown() override {
        if (window_ != nullptr)
            window_->close();
        EXPECT_EQ(window_, nullptr) << "the window survived its close";
    }

    // Runs an async function body in the page; its result as JSON, or the error text.
    nlohmann::json eval(const std::string& body) {
        nlohmann::json answer;
        window_->evaluate(body, [&](Result<std::string> result) {
            answer = result ? nlohmann::json::parse(*result)
                            : nlohmann::json{{"error", result.error().message}};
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
