// libFuzzer target: the greeting's arguments. Whatever the arguments, greet answers once,
// with the greeting when `name` is a text and with the page's argument message otherwise,
// and the answer's text is JSON that the page can read.
//
// The first byte chooses how the rest arrives: 0, as a bytes payload; 1, as the name itself
// (any bytes, as a page whose text went through the transport); otherwise, as the JSON text
// of the whole argument.

#include "greet.hpp"
#include "orvix/wire/reply_encoding.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

const orvix::Handler greet = orvix::command_table(kavo::commands());

const std::string kInvalid = "invalid args `name` for command `greet`: ";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    orvix::Request request;
    request.command = "greet";
    if (data[0] == 0) {
        request.payload = orvix::Bytes(rest.begin(), rest.end());
    } else if (data[0] == 1) {
        request.payload = json{{"name", std::string(rest)}};
    } else {
        json arguments = json::parse(rest, nullptr, false);
        if (arguments.is_discarded()) {
            return 0;
        }
        request.payload = std::move(arguments);
    }

    // What was asked, kept aside: greet lets go of the arguments once it has read them.
    const orvix::Payload asked = request.payload;
    const json* arguments = std::get_if<json>(&asked);
    const json* name = nullptr;
    if (arguments != nullptr && arguments->is_object() && arguments->contains("name")) {
        name = &(*arguments)["name"];
    }

    std::vector<orvix::Reply> replies;
    check(greet(request, [&](orvix::Reply reply) { replies.push_back(std::move(reply)); }));
    check(replies.size() == 1);
    const orvix::Reply& reply = replies.front();
    if (name != nullptr && name->is_string()) {
        check(reply.ok);
        check(reply.value ==
              "Hello, " + name->get<std::string>() + "! You've been greeted from Kelm!");
    } else {
        check(!reply.ok);
        const std::string& message = reply.value.get_ref<const std::string&>();
        check(message.starts_with(kInvalid));
        const std::string_view detail = std::string_view(message).substr(kInvalid.size());
        if (arguments == nullptr) {
            check(detail == "command greet expected a value for key name but the IPC call used "
                            "a bytes payload");
        } else if (name == nullptr) {
            check(detail == "command greet missing required key name");
        } else {
            check(detail.starts_with("invalid type: ") &&
                  detail.ends_with(", expected a borrowed string"));
        }
    }
    const json answer = json::parse(orvix::encode_reply(reply), nullptr, false);
    check(answer.is_object() && answer["ok"] == reply.ok);
    return 0;
}
