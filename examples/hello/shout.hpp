#pragma once

#include "orvix/request.hpp"

namespace hello {

// The app's own command: `shout` answers its `text` in capitals, with an exclamation mark.
// Returns false for any other command, which the shell then reports as not found.
bool shout(orvix::Request& request, const orvix::Responder& respond);

} // namespace hello
