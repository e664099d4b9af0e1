#pragma once

#include "orvix/error.hpp"
#include "orvix/request.hpp"

#include <string>
#include <string_view>

namespace orvix {

// 128 bits from the operating system's random source, as 32 hexadecimal digits. Made
// once per run; only the bridge script of the pages the shell sets up carries it.
Result<std::string> make_run_key();

// Whether a message's key is the run's key. Takes the same time whatever the received
// text's bytes are, so the key cannot be found byte by byte; an empty expected key matches
// nothing.
bool key_matches(std::string_view expected, std::string_view received);

// Every message of the pages' transport begins with its key: {"key":"<key>", and then the
// rest. What a message must begin with for `key`, and whether `text` (a message, or its
// beginning) begins so; compared as key_matches compares.
std::string key_lead(std::string_view key);
bool key_leads(std::string_view key, std::string_view text);

// The line (newline included) that reports a refused message on standard error. It names
// neither key.
std::string wrong_key_report();

// The failure that a message with a missing or wrong key is answered with.
Reply wrong_key_reply();

} // namespace orvix
