#include "orvix/wire/reply_encoding.hpp"

#include "orvix/wire/json_text.hpp"

namespace orvix {

std::string encode_reply(const Reply& reply) {
    constexpr std::string_view kOk = R"({"ok":true,"value":)";
    constexpr std::string_view kFailed = R"({"ok":false,"value":)";
    std::string text;
    // A text value is written once into room for it as it stands (two quotes, and the
    // closing brace); only escapes make it grow.
    const std::size_t value_size =
        reply.value.is_string() ? reply.value.get_ref<const std::string&>().size() + 2 : 16;
    text.reserve(kFailed.size() + value_size + 1);
    text.append(reply.ok ? kOk : kFailed);
    append_json_text(text, reply.value);
    text += '}';
    return text;
}

} // namespace orvix
