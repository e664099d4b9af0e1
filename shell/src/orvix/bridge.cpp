/*
 * Turns each message a page posts into a request and returns the answer through the reply that
 * came with it. on_message parses the text, checks its key, stamps the request with its window and
 * dispatches it. The responder keeps the reply in pending_ under a fresh id, so a command may
 * answer later or from another thread.
 */
#include "orvix/bridge.hpp"

#include "orvix/assets.hpp"

#include <cstdio>
#include <memory>

namespace orvix {

bool is_local_page(std::string_view url) {
    if (!url.starts_with(page_origin))
        return false;
    // The prefix alone would also accept a longer host, such as page_origin followed by
    // ".example", so the next character must end the host.
    url.remove_prefix(page_origin.size());
    return url.empty() || url[0] == '/' || url[0] == '?' || url[0] == '#';
}

Bridge::Bridge(platform::EventLoop& loop, const PermissionSet& acl, std::string key,
               const HandlerMap& groups, Handler app)
    : loop_(loop), acl_(acl), key_(std::move(key)), groups_(groups), app_(std::move(app)) {}

void Bridge::on_message(platform::Window& from, const std::string& page_url, std::string_view text,
                        platform::MessageReply reply) {
    auto message = parse_message(text);
    if (!message) {
        reply(encode_reply(failure(message.error().message)));
        return;
    }
    if (!key_matches(key_, message->key)) {
        const std::string line = wrong_key_report();
        std::fwrite(line.data(), 1, line.size(), stderr);
        reply(encode_reply(wrong_key_reply()));
        return;
    }
    Request request = std::move(message->request);
    request.window = from.label();
    request.webview = from.label(); // one web view per window, under the window's label
    if (!is_local_page(page_url))
        request.remote_url = page_url;
    dispatch(acl_, groups_, app_, std::move(request), responder(std::move(reply)));
}

Responder Bridge::responder(platform::MessageReply reply) {
    const std::uint64_t id = next_reply_++;
    pending_.emplace(id, std::move(reply));
    return [this, id](Reply answer) {
        auto send = [this, id, text = encode_reply(answer)] {
            const auto slot = pending_.find(id);
            if (slot == pending_.end())
                return;
            const platform::MessageReply answer_page = std::move(slot->second);
            // Erased before the call, so a second answer under this id finds no slot and is
            // dropped.
            pending_.erase(slot);
            answer_page(text);
        };
        // pending_ is used without a lock, so another thread only encodes the answer and posts the
        // lookup to the main thread.
        if (std::this_thread::get_id() == main_thread_)
            send();
        else
            loop_.post_to_main(std::move(send));
    };
}

} // namespace orvix
