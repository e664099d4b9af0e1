/*
 * Joins the default builder, the greet handler and make_context, then passes control to
 * orvix::run.
 */
#include "lib.hpp"

#include "context.hpp"
#include "greet.hpp"

namespace kavo {

orvix::Builder builder() {
    return orvix::Builder::with_defaults().invoke_handler(greet);
}

void run() {
    orvix::run(builder(), make_context);
}

} // namespace kavo
