#include "lib.hpp"

#include "context.hpp"
#include "orvix/app.hpp"

namespace kavo {

void run() {
    orvix::run(orvix::Builder::with_defaults(), make_context);
}

} // namespace kavo
