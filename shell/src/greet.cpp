/*
 * Answers the single command "greet" with a greeting built from its `name` argument, and declines
 * any other command without responding.
 */
#include "greet.hpp"

namespace kavo {

bool greet(orvix::Request& request, const orvix::Responder& respond) {
    if (request.command != "greet") {
        return false;
    }
    auto name = orvix::string_arg(request, "name");
    respond(name ? orvix::success("Hello, " + *name + "! You've been greeted from Kelm!")
                 : orvix::failure(std::move(name.error().message)));
    return true;
}

} // namespace kavo
