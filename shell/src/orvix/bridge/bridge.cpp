#include "orvix/bridge/bridge.hpp"

#include "orvix/assets.hpp"
#include "orvix/bridge/dispatch.hpp"
#include "orvix/bridge/run_key.hpp"
#include "orvix/serving/origin.hpp"
#include "orvix/wire/reply_encoding.hpp"
#include "orvix/wire/wire.hpp"

#include <cstdio>
#include <memory>
#include <utility>

namespace orvix {

Bridge::Bridge(platform::EventLoop& loop, const PermissionSet& acl, std::string key,
               const HandlerMap& groups, Handler app)
    : loop_(loop), acl_(acl), key_(std::move(key)), groups_(groups), app_(std::move(app)) {}

Bridge::~Bridge() {
    if (const auto line = refusals_.unreported()) {
        std::fwrite(line->data(), 1, line->size(), stderr);
    }
}

Reply too_long_reply() {
    return failure("command request refused: longer than " + std::to_string(kLongestMessage >> 20) +
                   " MiB");
}

void Bridge::on_message(platform::Window& from, const std::string& page_url,
                        const platform::PostedText& posted, platform::MessageReply reply) {
    // The key leads every message, so a message without it is refused from its first bytes:
    // a long one is not read, whatever its size. A short one is read whole at once.
    const std::size_t length = posted.length();
    std::optional<platform::HandedText> text;
    std::string head;
    if (length <= kReadAtOnce) {
        text = posted.whole();
    } else {
        head = posted.head(key_lead(key_).size());
    }
    if (!key_leads(key_, text ? text->text : std::string_view(head))) {
        // Every such message is refused; only a few lines say so, whatever their number.
        if (const auto line = refusals_.refused(RefusalReport::Clock::now())) {
            std::fwrite(line->data(), 1, line->size(), stderr);
        }
        reply(encode_reply(wrong_key_reply()));
        return;
    }
    if (length > kLongestMessage) {
        reply(encode_reply(too_long_reply()));
        return;
    }
    if (!text) {
        text = posted.whole();
    }
    auto message = parse_message(text->text);
    text.reset(); // what the arguments said is in the request now
    if (!message) {
        reply(encode_reply(failure(message.error().message)));
        return;
    }
    Request request = std::move(message->request);
    request.window = from.label();
    request.webview = from.label(); // one web view per window, under the window's label
    // The document that sent it, not whatever the view shows now: the engine's word for it
    // where it gives one, else the address the document's own bridge wrote at its start. A
    // message that names none is of no origin.
    std::string sender = !page_url.empty() ? page_url : std::move(message->document);
    if (!is_app_origin(sender)) {
        request.remote_url = std::move(sender);
    }
    // A command answered before dispatch returns (greet, the queries) is answered here
    // directly; only the others wait in the pending table.
    const std::uint64_t id = next_reply_++;
    dispatching_ = id;
    dispatch(acl_, groups_, app_, std::move(request), responder(id));
    dispatching_.reset();
    if (answered_now_) {
        reply(*std::exchange(answered_now_, std::nullopt));
    } else {
        pending_.emplace(id, Pending{from.label(), std::move(reply)});
    }
}

void Bridge::forget(std::string_view window) {
    std::erase_if(pending_, [window](const auto& entry) { return entry.second.window == window; });
}

Responder Bridge::responder(std::uint64_t id) {
    return [this, id](const Reply& answer) {
        const bool on_main = std::this_thread::get_id() == main_thread_;
        if (on_main && dispatching_ == id) {
            answered_now_ = encode_reply(answer);
            return;
        }
        auto send = [this, id, text = encode_reply(answer)]() mutable {
            const auto slot = pending_.find(id);
            if (slot == pending_.end()) {
                return;
            }
            const platform::MessageReply answer_page = std::move(slot->second.reply);
            pending_.erase(slot);
            answer_page(std::move(text));
        };
        if (on_main) {
            send();
        } else {
            loop_.post_to_main(std::move(send));
        }
    };
}

} // namespace orvix
