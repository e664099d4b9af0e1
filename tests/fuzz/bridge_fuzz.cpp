// libFuzzer target: a whole page message through the bridge's pure core, the way the shell
// runs it: the run key checked at the lead, the text read, then dispatch under Kāvo's permission
// set into the groups that need no window (path, event, app) and the greeting. Every message is
// answered exactly once, with JSON text the page can read; events emitted on the way are
// delivered as scripts holding their payload's JSON.

#include "context.hpp"
#include "greet.hpp"
#include "orvix/bridge/dispatch.hpp"
#include "orvix/bridge/run_key.hpp"
#include "orvix/groups/app.hpp"
#include "orvix/groups/event.hpp"
#include "orvix/groups/path.hpp"
#include "orvix/wire/reply_encoding.hpp"
#include "orvix/wire/wire.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;

// The seeds and the dictionary carry this key.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

struct Core {
    orvix::Context context;
    orvix::HandlerMap groups;
    orvix::Handler app; // Kāvo's table
    std::vector<orvix::EventDelivery> delivered;
};

Core& core() {
    static Core* made = [] {
        auto context = kavo::make_context();
        check(context.has_value());
        auto* core = new Core{*std::move(context), {}, orvix::command_table(kavo::commands()), {}};
        orvix::KnownDirectories directories;
        directories.home = "/home/u";
        directories.data = "/home/u/.local/share";
        directories.current = "/work";
        directories.identifier = "com.you.kavo";
        core->groups.emplace("path", orvix::path_group(directories));
        core->groups.emplace("event", orvix::event_group(std::make_shared<orvix::EventRegistry>(),
                                                         [core](auto deliveries) {
                                                             core->delivered =
                                                                 std::move(deliveries);
                                                         }));
        core->groups.emplace("app", orvix::app_group(core->context.config, core->context.package));
        return core;
    }();
    return *made;
}

std::vector<std::string> answer(std::string_view text) {
    Core& shell = core();
    std::vector<std::string> answers;
    if (!orvix::key_leads(kKey, text)) {
        answers.push_back(orvix::encode_reply(orvix::wrong_key_reply()));
        return answers;
    }
    auto message = orvix::parse_message(text);
    if (!message) {
        answers.push_back(orvix::encode_reply(orvix::failure(message.error().message)));
        return answers;
    }
    orvix::Request request = std::move(message->request);
    request.window = request.webview = "main";
    orvix::dispatch(
        *shell.context.permissions, shell.groups, shell.app, std::move(request),
        [&](const orvix::Reply& reply) { answers.push_back(orvix::encode_reply(reply)); });
    return answers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    core().delivered.clear();
    const auto answers = answer(std::string_view(reinterpret_cast<const char*>(data), size));
    check(answers.size() == 1);
    const json reply = json::parse(answers.front(), nullptr, false);
    check(reply.is_object() && reply.size() == 2 && reply["ok"].is_boolean() &&
          reply.contains("value"));
    for (const orvix::EventDelivery& delivery : core().delivered) {
        check(delivery.webview == "main" && delivery.script.ends_with("]);"));
    }
    return 0;
}
