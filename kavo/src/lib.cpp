/*
 * Assembles the builder and starts the shell with it.
 */
#include "lib.hpp"

#include "context.hpp"
#include "greet.hpp"
#include "orvix/opener/service.hpp"

namespace kavo {

orvix::Builder builder() {
    return orvix::Builder::with_defaults()
        .service(orvix::opener::service(true))
        .commands(commands());
}

void run() {
    // make_context is passed uncalled; the shell runs it on its own thread.
    orvix::run(builder(), make_context);
}

} // namespace kavo
