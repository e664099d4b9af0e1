#pragma once

#include "orvix/acl.hpp"
#include "orvix/bridge/refusal_report.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/request.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

namespace orvix {

// Messages up to this length (in the page's UTF-16 code units) are read whole at once; of a
// longer one the key is read first.
inline constexpr std::size_t kReadAtOnce = 64 * 1024;
// The longest message taken, in the page's UTF-16 code units: far beyond what a page sends,
// short enough that the shell stays responsive while it reads one (a message costs the shell
// about four times its size for a moment). A longer one is refused.
inline constexpr std::size_t kLongestMessage = std::size_t{256} << 20;

// The failure a message longer than kLongestMessage is answered with.
Reply too_long_reply();

// Receives the messages of the pages this shell set up and answers them: the key
// check, the page's labels and address, dispatch, and the way back to the page. Lives
// on the main thread; only the responders it hands out travel to other threads, and they
// must not outlive it.
class Bridge {
  public:
    Bridge(platform::EventLoop& loop, const PermissionSet& acl, std::string key,
           const HandlerMap& groups, Handler app);
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;
    // Reports the refusals not reported yet.
    ~Bridge();

    const std::string& key() const { return key_; }

    void on_message(platform::Window& from, const std::string& page_url,
                    const platform::PostedText& text, platform::MessageReply reply);

    // The window's page has gone (unloaded, crashed, closed): its answers still pending are
    // released unanswered.
    void forget(std::string_view window);

  private:
    // Sends the answer from whichever thread the responder is called on; the page's
    // reply object itself never leaves the main thread.
    Responder responder(std::uint64_t id);

    struct Pending {
        std::string window;
        platform::MessageReply reply;
    };

    platform::EventLoop& loop_;
    const PermissionSet& acl_;
    std::string key_;
    const HandlerMap& groups_;
    Handler app_;
    std::thread::id main_thread_ = std::this_thread::get_id();
    std::uint64_t next_reply_ = 0;
    std::unordered_map<std::uint64_t, Pending> pending_;
    std::optional<std::uint64_t> dispatching_; // the request being dispatched now
    std::optional<std::string> answered_now_;  // its answer, when it came at once
    RefusalReport refusals_;
};

} // namespace orvix
