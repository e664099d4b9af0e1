// The bridge's reading of a page message, with a posted text that counts what is read of it
// and a count of the bytes this process holds: a message without the run's key is refused
// from its first bytes whatever its size, a message over the limit is refused unread, and a
// greeting with a long name costs a few times the message, not more.

#include "acl_app_permissions.hpp"
#include "greet.hpp"
#include "idle_window.hpp"
#include "orvix/bridge/bridge.hpp"
#include "orvix/bridge/run_key.hpp"
#include "orvix/wire/reply_encoding.hpp"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

// Every allocation of this test program is counted: the bytes held now and the most held.
namespace {
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> most_held{0};
} // namespace

void* operator new(std::size_t size) {
    // Room before the block keeps its size for the matching delete.
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *block = size;
    const std::size_t now = held += size;
    for (std::size_t most = most_held; now > most && !most_held.compare_exchange_weak(most, now);) {
    }
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
void operator delete(void* pointer) noexcept {
    if (pointer != nullptr) {
        auto* block =
            reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
        held -= *block;
        std::free(block);
    }
}
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

namespace orvix {
namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

// A text as the engine would hold it, of any declared length: only its beginning exists, and
// what is read of it is counted. Reading it whole makes a copy, as the engine's does.
class CountingText final : public platform::PostedText {
  public:
    CountingText(std::string beginning, std::size_t length)
        : beginning_(std::move(beginning)), length_(length) {}
    explicit CountingText(std::string text) : CountingText(text, text.size()) {}

    std::size_t length() const override { return length_; }
    std::string head(std::size_t units) const override {
        units_read += std::min(units, length_);
        return beginning_.substr(0, units);
    }
    platform::HandedText whole() const override {
        units_read += length_;
        ++whole_reads;
        const auto copy = std::make_shared<const std::string>(beginning_);
        return {copy, *copy};
    }
    void release() { std::string().swap(beginning_); }

    mutable std::size_t units_read = 0;
    mutable int whole_reads = 0;

  private:
    std::string beginning_;
    std::size_t length_;
};

// What the bridge needs of a loop and a window: nothing here is called by a message that is
// answered at once.
class NoLoop final : public platform::EventLoop {
  public:
    int run(std::function<void()>) override { return 0; }
    void quit(int) override {}
    void on_system_quit(std::function<void()>, std::function<void(int)>) override {}
    Result<std::unique_ptr<platform::Window>>
    create_window(const WindowConfig&, platform::WebViewSetup, platform::WindowEvents) override {
        return fail("no windows here");
    }
    std::vector<platform::Monitor> monitors() const override { return {}; }
    std::optional<platform::Monitor> primary_monitor() const override { return {}; }
    std::optional<platform::Monitor> monitor_at(platform::Point) const override { return {}; }
    platform::Point cursor_position() const override { return {}; }
    void post_to_main(std::function<void()>) override {}
    void run_after(std::chrono::milliseconds, std::function<void()>) override {}
    void install_menu(const Menu&) override {}
};

class BridgeMessageTest : public ::testing::Test {
  protected:
    // The answer to one message, which every message gets at once here.
    std::string answer(const platform::PostedText& text) {
        std::optional<std::string> answered;
        bridge_.on_message(window_, "orvix://localhost/", text,
                           [&answered](std::string reply) { answered = std::move(reply); });
        EXPECT_TRUE(answered) << "no answer";
        return answered.value_or("");
    }

    int app_calls_ = 0;
    NoLoop loop_;
    testing::IdleWindow window_;
    HandlerMap groups_;
    Handler greet_ = command_table(kavo::commands());
    Bridge bridge_{loop_, acl_app::permission_set(), std::string(kKey), groups_,
                   [this](Request& request, const Responder& respond) {
                       ++app_calls_;
                       return greet_(request, respond);
                   }};
};

std::string message(std::string_view name) {
    return key_lead(kKey) + R"(,"cmd":"greet","callback":1,"error":2,"payload":{"name":")" +
           std::string(name) + R"("}})";
}

TEST_F(BridgeMessageTest, AMessageWithoutTheKeyIsRefusedFromItsFirstBytesWhateverItsSize) {
    const std::string wrong = encode_reply(wrong_key_reply());
    const std::string lead = key_lead(kKey);
    const std::vector<std::string> beginnings = {
        "",
        "{",
        R"({"cmd":"greet","callback":1,"error":2,"key":")" + std::string(kKey) + "\"",
        R"({"key":"0123456789abcdef0123456789abcdee","cmd":"greet")",
        R"({"key":")" + std::string(kKey) + "x",
        R"({ "key":")" + std::string(kKey) + "\"",
        R"({"key":")" + std::string(kKey).substr(0, 31),
        R"({"key":")" + std::string(kKey) + R"(0","cmd":"greet")",
        std::string(1000, ' ') + lead,
    };
    const std::size_t huge = std::size_t{1} << 34; // beyond any limit: only its head is read
    for (const std::size_t length : {huge, kReadAtOnce + 1}) {
        for (const std::string& beginning : beginnings) {
            CountingText text(beginning, length);
            EXPECT_EQ(answer(text), wrong) << beginning;
            EXPECT_EQ(text.whole_reads, 0) << beginning;
            EXPECT_LE(text.units_read, lead.size()) << beginning;
        }
    }
    // A short one is read whole at once, and refused the same.
    for (const std::string& beginning : beginnings) {
        CountingText text(beginning + R"(,"payload":{}})");
        EXPECT_EQ(answer(text), wrong) << beginning;
    }
    EXPECT_EQ(app_calls_, 0);
}

// The sender's origin is the document's that sent the message: the engine's word for it where
// it gives one, else the address the document's bridge wrote; one rule decides what is the
// app's, so a user name before the host changes nothing.
TEST_F(BridgeMessageTest, TheSendersOriginIsTheSendingDocuments) {
    struct Case {
        const char* engine; // the address the backend gives, empty where it gives none
        const char* url;    // what the message says, nullptr for no such field
        bool greeted;
    };
    const Case cases[] = {
        {"", "orvix://localhost/", true},
        {"", "orvix://localhost", true},
        {"", "orvix://u@localhost/#x", true},
        {"", "about:blank", false},
        {"", "http://127.0.0.1:9/", false},
        {"", "orvix://localhost.far/", false},
        {"", "orvix://localhost:1/", false},
        {"", "data:text/html,orvix://localhost/", false},
        {"", "", false},
        {"", nullptr, false},
        // The view may read the app's address while another document holds the frame.
        {"about:blank", "orvix://localhost/", false},
        {"orvix://u@localhost/", "about:blank", true},
    };
    const std::string greeted = encode_reply(success("Hello, x! You've been greeted from Kelm!"));
    const std::string refused = encode_reply(failure("Command greet not allowed by ACL"));
    for (const Case& c : cases) {
        const std::string url = c.url ? R"(,"url":)" + nlohmann::json(c.url).dump() : "";
        CountingText text(key_lead(kKey) + url +
                          R"(,"cmd":"greet","callback":1,"error":2,"payload":{"name":"x"}})");
        std::optional<std::string> answered;
        bridge_.on_message(window_, c.engine, text,
                           [&answered](std::string reply) { answered = std::move(reply); });
        EXPECT_EQ(answered, c.greeted ? greeted : refused)
            << "engine " << c.engine << ", url " << (c.url ? c.url : "(none)");
    }
}

TEST_F(BridgeMessageTest, AMessageOverTheLimitIsRefusedUnreadAndOneAtTheLimitIsRead) {
    CountingText over(message("x"), kLongestMessage + 1);
    EXPECT_EQ(answer(over), encode_reply(too_long_reply()));
    EXPECT_EQ(too_long_reply().value, "command request refused: longer than 256 MiB");
    EXPECT_EQ(over.whole_reads, 0);
    EXPECT_LE(over.units_read, key_lead(kKey).size());
    EXPECT_EQ(app_calls_, 0);

    CountingText at_limit(message("x"), kLongestMessage);
    EXPECT_EQ(answer(at_limit), encode_reply(success("Hello, x! You've been greeted from Kelm!")));
    EXPECT_EQ(at_limit.whole_reads, 1);
    EXPECT_EQ(app_calls_, 1);
}

// The text, the parsed value and the answer: the bytes held beyond the message itself stay
// within three times its size at every moment, not counting the message the engine holds.
TEST_F(BridgeMessageTest, AGreetingWithALongNameCostsAFewTimesTheMessage) {
    for (const std::size_t size : {std::size_t{1} << 20, std::size_t{16} << 20}) {
        const std::string name(size, 'n');
        CountingText text(message(name));
        const std::string expected =
            encode_reply(success("Hello, " + name + "! You've been greeted from Kelm!"));
        const std::size_t before = held;
        most_held = before;
        std::optional<std::string> answered;
        bridge_.on_message(window_, "orvix://localhost/", text,
                           [&answered](std::string reply) { answered = std::move(reply); });
        const std::size_t extra = most_held - before;
        ASSERT_TRUE(answered);
        EXPECT_EQ(*answered, expected);
        EXPECT_LE(extra, 3 * size + (64 << 10)) << "bytes held beyond the message at the peak";
        EXPECT_GE(extra, 2 * size) << "the count missed the copies it has to see";
    }
}

} // namespace
} // namespace orvix
