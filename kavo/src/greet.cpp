#include "greet.hpp"

namespace kavo {

bool greet(orvix::Request& request, const orvix::Responder& respond) {
    if (request.command != "greet") {
        return false;
    }
    constexpr std::string_view kBefore = "Hello, ";
    constexpr std::string_view kAfter = "! You've been greeted from Kelm!";
    auto name = orvix::string_view_arg(request, "name");
    if (!name) {
        respond(orvix::failure(std::move(name.error().message)));
        return true;
    }
    // Written once, in a buffer of its final size: a long name costs one copy.
    std::string greeting;
    greeting.reserve(kBefore.size() + name->size() + kAfter.size());
    greeting.append(kBefore).append(*name).append(kAfter);
    // The arguments are read: they need not stay while the answer is written out.
    request.payload = orvix::Payload();
    respond(orvix::success(std::move(greeting)));
    return true;
}

} // namespace kavo
