/*
 * Handles one command by name and responds before returning.
 */
#include "shout.hpp"

#include "orvix/args.hpp"

#include <cctype>

namespace hello {

bool shout(orvix::Request& request, const orvix::Responder& respond) {
    if (request.command != "shout") {
        return false;
    }
    const auto text = orvix::string_view_arg(request, "text");
    if (!text) {
        // A bad argument is answered here and still returns true, because false would report the
        // command as not found.
        respond(orvix::failure(text.error().message));
        return true;
    }
    std::string loud(*text);
    for (char& c : loud) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    respond(orvix::success(loud + "!"));
    return true;
}

} // namespace hello
