#pragma once

// The wire format of the page's messages: one JSON text per call (see the architecture
// notes for its fields).

#include "orvix/error.hpp"
#include "orvix/request.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvix {

// One message of the page as read from its text. `request` has only the command, payload
// and headers filled in; the receiver adds the labels and the page address.
struct ParsedMessage {
    std::string key; // empty when the message carries none
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    Request request;
};

// Reads one page message; the failure's message says which field is malformed. The key is
// carried, not checked: see key_matches.
Result<ParsedMessage> parse_message(std::string_view text);

} // namespace orvix
