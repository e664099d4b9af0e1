/*
 * Wraps a reply's value in a JSON object whose ok flag tells success from failure.
 */
#include "orvix/reply_encoding.hpp"

#include "orvix/json_text.hpp"

namespace orvix {

std::string encode_reply(const Reply& reply) {
    std::string text = reply.ok ? R"({"ok":true,"value":)" : R"({"ok":false,"value":)";
    text += json_text(reply.value);
    text += '}';
    return text;
}

} // namespace orvix
