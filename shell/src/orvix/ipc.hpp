#pragma once

// The command bridge's pure core: the request and reply of one command call, the wire format
// of the page's messages, the per-run key comparison, dispatch to the group and application
// handlers, and the argument helpers that handlers read their arguments with.

#include "orvix/acl.hpp"
#include "orvix/error.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvix {

/// The arguments of a call: a JSON value, or raw bytes when the page passed an array or a byte
/// buffer as the whole argument.
using Bytes = std::vector<std::uint8_t>;
using Payload = std::variant<nlohmann::json, Bytes>;

/// Extra request headers from the call's options, names in lower case as the page sends them.
using Headers = std::map<std::string, std::string, std::less<>>;

struct Request {
    std::string command; // the full name; a group handler sees only the part after the bar
    Payload payload;
    Headers headers;
    std::string window;                    // label of the window holding the calling web view
    std::string webview;                   // label of the calling web view
    std::optional<std::string> remote_url; // absent for a page the shell serves itself
    std::vector<Grant> grants; // what admitted a group command: the scope lookup's input
};

/// Success with a JSON value (null for commands that return nothing), or failure with a JSON
/// value, in this shell always a message string.
struct Reply {
    bool ok;
    nlohmann::json value;
};

inline Reply success(nlohmann::json value) {
    return Reply{true, std::move(value)};
}
inline Reply failure(std::string message) {
    return Reply{false, std::move(message)};
}

/// Answers one request. Called exactly once, possibly later and from another thread.
using Responder = std::function<void(Reply)>;

/// A command handler: true when it took the request (it will call the responder), false when
/// the name is not one of its commands (then it must not call the responder).
using Handler = std::function<bool(Request&, const Responder&)>;

/// Group handlers by group name.
using HandlerMap = std::map<std::string, Handler, std::less<>>;

// ---- Wire format -----------------------------------------------------------------------------

/// One message of the page as read from its text. `request` has only the command, payload and
/// headers filled in; the receiver adds the labels and the page address.
struct ParsedMessage {
    std::string key; // empty when the message carries none
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    Request request;
};

/// Reads one page message; the failure's message says which field is malformed. The key is
/// carried, not checked: see key_matches.
Result<ParsedMessage> parse_message(std::string_view text);

/// The answer text for the page.
std::string encode_reply(const Reply& reply);

/// Whether a message's key is the run's key. Takes the same time whatever the received text's
/// bytes are, so the key cannot be found byte by byte; an empty expected key matches nothing.
bool key_matches(std::string_view expected, std::string_view received);

/// The line (newline included) that reports a refused message on standard error. It names
/// neither key.
std::string wrong_key_report();

/// The failure that a message with a missing or wrong key is answered with.
Reply wrong_key_reply();

/// The invoke transport script with its key placeholder replaced by the key as a string literal.
std::string with_invoke_key(std::string_view transport_script, std::string_view key);

// ---- Dispatch --------------------------------------------------------------------------------

/// Runs one request: the permission check (every group command, and application commands when
/// the set has an application manifest; "plugin:__ORVIX_CHANNEL__|fetch" is exempt), then the
/// group's handler for "plugin:" + group + "|" + command, or the application's handler for a
/// bare name. Every refusal is answered through `respond` with its message.
void dispatch(const PermissionSet& acl, const HandlerMap& groups, const Handler& app,
              Request request, const Responder& respond);

// ---- Arguments -------------------------------------------------------------------------------

// Each helper reads the member `key` of the request's argument object. Failures carry the whole
// message the page sees: "invalid args `key` for command `command`: " + what was wrong. A bytes
// payload fails for every helper; a missing member (also when the arguments are no object)
// fails for the required ones, while the optional ones take a missing or null member as absent.

Result<std::string> string_arg(const Request& request, std::string_view key);
Result<std::optional<std::string>> optional_string_arg(const Request& request,
                                                       std::string_view key);
Result<std::vector<std::string>> strings_arg(const Request& request, std::string_view key);
Result<std::uint32_t> u32_arg(const Request& request, std::string_view key);
/// Any JSON value; a missing member is null.
Result<nlohmann::json> value_arg(const Request& request, std::string_view key);

} // namespace orvix
