#pragma once

// How refused messages (a missing or wrong key) reach standard error without letting a page
// flood it: the first refusal is reported with its own line, later ones are counted and the
// count is reported at most once a second.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace orvix {

class RefusalReport {
  public:
    using Clock = std::chrono::steady_clock;

    // Counts one refusal at `now`; the line (newline included) to write for it, if any.
    std::optional<std::string> refused(Clock::time_point now);

    // The line for the refusals counted since the last line, if any: written when the
    // receiver goes away.
    std::optional<std::string> unreported() const;

  private:
    std::optional<Clock::time_point> last_line_;
    std::uint64_t unreported_ = 0;
};

} // namespace orvix
