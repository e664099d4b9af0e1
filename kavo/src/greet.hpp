#pragma once

#include "orvix/args.hpp"
#include "orvix/request.hpp"

namespace kavo {

// Kāvo's command handler. It takes only "greet" { name: text } and answers
// "Hello, " + name + "! You've been greeted from Kelm!"; it keeps no state.
bool greet(orvix::Request& request, const orvix::Responder& respond);

} // namespace kavo
