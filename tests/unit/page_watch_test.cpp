// The shell's watch of a page that may be stuck in its script, on a stand-in loop whose clock
// moves only when nothing else is left to do: nothing is asked of a page while nothing goes
// to it, a page that takes up what went to it is left alone again, and one that does not is
// ended once the app's limit has passed.

#include "context.hpp"
#include "idle_window.hpp"
#include "orvix/application/shell.hpp"

#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace orvix {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Page {
    bool answers = true;
    int asked = 0;
    std::optional<milliseconds> ended; // when its web process was ended
    std::deque<std::function<void()>> posted;
    std::multimap<milliseconds, std::function<void()>> timers;
    milliseconds now{0};
    platform::WindowEvents events;
    platform::Window* window = nullptr;

    // Runs what is due, moving the clock to the next timer, until nothing is left or `until`
    // (ten minutes by default: a watch that never sleeps fails the test, not the run).
    void run(milliseconds until = std::chrono::minutes(10)) {
        for (;;) {
            if (!posted.empty()) {
                const auto task = std::move(posted.front());
                posted.pop_front();
                task();
            } else if (!timers.empty() && timers.begin()->first <= until) {
                const auto first = timers.begin();
                now = first->first;
                const auto task = std::move(first->second);
                timers.erase(first);
                task();
            } else {
                return;
            }
        }
    }
    void sent() { events.sent_to_page(*window); }
};

class WatchedWindow final : public testing::IdleWindow {
  public:
    explicit WatchedWindow(Page& page) : page_(page) {}
    void evaluate(std::string, std::function<void(Result<std::string>)> done) override {
        ++page_.asked;
        page_.sent(); // as a backend reports every script it sends
        if (page_.answers) {
            page_.posted.push_back([done] { done(std::string("null")); });
        }
    }
    void end_web_process() override { page_.ended = page_.now; }

  private:
    Page& page_;
};

class PageLoop final : public platform::EventLoop {
  public:
    explicit PageLoop(Page& page) : page_(page) {}
    int run(std::function<void()> on_ready) override {
        on_ready();
        return 0;
    }
    void quit(int) override {}
    void on_system_quit(std::function<void()>, std::function<void(int)>) override {}
    Result<std::unique_ptr<platform::Window>>
    create_window(const WindowConfig&, platform::WebViewSetup,
                  platform::WindowEvents events) override {
        page_.events = std::move(events);
        auto window = std::make_unique<WatchedWindow>(page_);
        page_.window = window.get();
        return std::unique_ptr<platform::Window>(std::move(window));
    }
    std::vector<platform::Monitor> monitors() const override { return {}; }
    std::optional<platform::Monitor> primary_monitor() const override { return {}; }
    std::optional<platform::Monitor> monitor_at(platform::Point) const override { return {}; }
    platform::Point cursor_position() const override { return {}; }
    void post_to_main(std::function<void()> task) override {
        page_.posted.push_back(std::move(task));
    }
    void run_after(milliseconds delay, std::function<void()> task) override {
        page_.timers.emplace(page_.now + delay, std::move(task));
    }
    void install_menu(const Menu&) override {}

  private:
    Page& page_;
};

// Kāvo's shell with its one window open on the stand-in, and the limit given.
std::unique_ptr<Shell> open_shell(Page& page, seconds limit) {
    auto context = kavo::make_context();
    EXPECT_TRUE(context) << context.error().message;
    context->config.unanswered_page_limit = limit;
    auto shell = Shell::build(Builder::with_defaults(), std::move(*context),
                              std::make_unique<PageLoop>(page));
    EXPECT_TRUE(shell) << shell.error().message;
    (*shell)->run(nullptr);
    return std::move(*shell);
}

TEST(PageWatch, AnIdlePageIsNeverAsked) {
    Page page;
    const auto shell = open_shell(page, seconds(10));
    page.run();
    EXPECT_EQ(page.asked, 0);
    EXPECT_TRUE(page.timers.empty()) << "nothing is due while nothing happens";
}

TEST(PageWatch, APageThatTakesUpWhatItWasSentIsLeftAloneAgain) {
    Page page;
    const auto shell = open_shell(page, seconds(10));
    // A burst of input: one ask, and one more for what came once it had gone out.
    for (int press = 0; press < 50; ++press) {
        page.sent();
    }
    page.run();
    EXPECT_EQ(page.asked, 2);
    EXPECT_FALSE(page.ended);
    EXPECT_TRUE(page.timers.empty());
    EXPECT_LE(page.now, milliseconds(2000));
    // Later input wakes the watch again, once.
    page.now = seconds(60);
    page.sent();
    page.run();
    EXPECT_EQ(page.asked, 3);
    EXPECT_TRUE(page.timers.empty());
}

TEST(PageWatch, APageThatLeavesItUntakenIsEndedAtTheAppsLimit) {
    for (const seconds limit : {seconds(10), seconds(30)}) {
        Page page;
        page.answers = false;
        const auto shell = open_shell(page, limit);
        page.sent();
        page.run(limit - milliseconds(1));
        EXPECT_FALSE(page.ended) << "ended before " << limit.count() << " s";
        page.sent(); // more input to the stuck page changes nothing
        page.run();
        ASSERT_TRUE(page.ended) << limit.count() << " s";
        EXPECT_EQ(*page.ended, limit);
        EXPECT_EQ(page.asked, 1) << "one ask is out all along";
        EXPECT_TRUE(page.timers.empty());
    }
}

TEST(PageWatch, AMessageFromThePageCountsAsAnAnswer) {
    Page page;
    page.answers = false;
    const auto shell = open_shell(page, seconds(10));
    page.sent();
    page.run(seconds(9));
    // The page posts to the bridge: its script runs, so the wait starts over.
    struct Text final : platform::PostedText {
        std::size_t length() const override { return 0; }
        std::string head(std::size_t) const override { return {}; }
        platform::HandedText whole() const override { return {nullptr, ""}; }
    };
    page.events.message(*page.window, "orvix://localhost", Text{}, [](std::string) {});
    page.run(seconds(18));
    EXPECT_FALSE(page.ended);
    page.run();
    ASSERT_TRUE(page.ended);
    EXPECT_EQ(*page.ended, seconds(19));
}

} // namespace
} // namespace orvix
