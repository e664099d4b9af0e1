#pragma once

// The wire format of the page's messages: one JSON text per call (see the architecture
// notes for its fields).

#include "orvix/error.hpp"
#include "orvix/request.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvix {

// How deeply a call's arguments may nest arrays and objects. Deeper values are refused when
// the message is read, so nothing that walks a value recursively later (copies, comparisons,
// writing it out again) can exhaust a thread's stack.
inline constexpr std::size_t kMaxArgumentDepth = 128;

// One message of the page as read from its text. `request` has only the command, payload
// and headers filled in; the receiver adds the labels and the page address.
struct ParsedMessage {
    std::string key; // empty when the message carries none
    // The address of the document that sent it, as that document's bridge wrote it at the
    // document's start ("url"); empty when the message carries none.
    std::string document;
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    Request request;
};

// Reads one page message; the failure's message says which field is malformed. The key is
// carried, not checked: see key_matches.
Result<ParsedMessage> parse_message(std::string_view text);

// The two readers parse_message tries in turn; whatever the fast one reads, the general one
// reads the same.
//
// The envelope exactly as the page's transport writes it, read field by field so that only
// the payload goes through the JSON parser; nullopt for any other shape or for a message the
// general reader refuses.
std::optional<ParsedMessage> read_envelope(std::string_view text);
// Any valid message: fields in any order, escapes, bytes, headers.
Result<ParsedMessage> read_message(std::string_view text);

} // namespace orvix
