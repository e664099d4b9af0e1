/*
 * Limits refusal lines by time: the caller passes the clock reading and writes whatever line comes
 * back.
 */
#include "orvix/bridge/refusal_report.hpp"

#include "orvix/bridge/run_key.hpp"

namespace orvix {

std::optional<std::string> RefusalReport::refused(Clock::time_point now) {
    if (!last_line_) {
        last_line_ = now;
        return wrong_key_report();
    }
    ++unreported_;
    if (now - *last_line_ < std::chrono::seconds(1)) {
        return std::nullopt;
    }
    // Built before the count is cleared and includes this refusal: four held back and this one
    // read as "5 more".
    auto line = unreported();
    last_line_ = now;
    unreported_ = 0;
    return line;
}

std::optional<std::string> RefusalReport::unreported() const {
    if (unreported_ == 0) {
        return std::nullopt;
    }
    return "orvix: refused " + std::to_string(unreported_) + " more command request" +
           (unreported_ == 1 ? "" : "s") + " with a missing or wrong key\n";
}

} // namespace orvix
