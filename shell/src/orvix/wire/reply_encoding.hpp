#pragma once

#include "orvix/request.hpp"

#include <string>

namespace orvix {

// The answer text for the page: {"ok":true,"value":V} or {"ok":false,"value":V}.
std::string encode_reply(const Reply& reply);

} // namespace orvix
