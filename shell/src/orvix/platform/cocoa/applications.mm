#include "orvix/platform/applications.hpp"

namespace orvix::platform {

// macOS's launcher takes the program's name itself ("/usr/bin/open -a"): the opener never
// asks for this here.
Result<void> open_with_application(std::string_view, std::string_view) {
    return fail("API not supported on the current platform");
}

} // namespace orvix::platform
