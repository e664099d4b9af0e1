#pragma once

// One command call as the shell sees it, its reply, and the shapes of the handlers that
// answer it.

#include "orvix/acl.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvix {

// The arguments of a call: a JSON value, or raw bytes when the page passed an array or a
// byte buffer as the whole argument.
using Bytes = std::vector<std::uint8_t>;
using Payload = std::variant<nlohmann::json, Bytes>;

// Extra request headers from the call's options, names in lower case as the page sends them.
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

// Success with a JSON value (null for commands that return nothing), or failure with a JSON
// value, in this shell always a message string.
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

// Answers one request. Called exactly once, possibly later and from another thread.
using Responder = std::function<void(Reply)>;

// A command handler: true when it took the request (it will call the responder), false when
// the name is not one of its commands (then it must not call the responder).
using Handler = std::function<bool(Request&, const Responder&)>;

// Group handlers by group name.
using HandlerMap = std::map<std::string, Handler, std::less<>>;

} // namespace orvix
