// The report of refused messages on standard error: a page that posts without the key, however
// often, gets the first refusal reported and then at most one count a second.

#include "orvix/bridge/refusal_report.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using std::chrono::milliseconds;
using Time = RefusalReport::Clock::time_point;

const std::string kFirst = "orvix: refused a command request with a missing or wrong key\n";

std::string more(int count) {
    return "orvix: refused " + std::to_string(count) + " more command request" +
           (count == 1 ? "" : "s") + " with a missing or wrong key\n";
}

TEST(RefusalReport, TheFirstIsReportedThenACountAtMostOnceASecond) {
    RefusalReport report;
    const Time start{};
    std::vector<std::pair<milliseconds, std::string>> lines;
    // 100,000 refusals, one every 30 microseconds: three seconds of flood.
    for (int i = 0; i < 100000; ++i) {
        const Time now = start + std::chrono::microseconds(30 * i);
        if (const auto line = report.refused(now)) {
            lines.emplace_back(std::chrono::duration_cast<milliseconds>(now - start), *line);
        }
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::pair{milliseconds(0), kFirst}));
    // A count comes with the first refusal a second or more after the line before
    // (30 us x 33,334 = 1.00002 s) and covers every refusal since that line, itself included;
    // the 33,331 after the last line are left for the end.
    EXPECT_EQ(lines[1], (std::pair{milliseconds(1000), more(33334)}));
    EXPECT_EQ(lines[2], (std::pair{milliseconds(2000), more(33334)}));
    EXPECT_EQ(report.unreported(), more(33331));
}

TEST(RefusalReport, SparseRefusalsAreEachReported) {
    RefusalReport report;
    const Time start{};
    EXPECT_EQ(report.refused(start), kFirst);
    EXPECT_EQ(report.unreported(), std::nullopt);
    EXPECT_EQ(report.refused(start + milliseconds(999)), std::nullopt);
    EXPECT_EQ(report.unreported(), more(1));
    EXPECT_EQ(report.refused(start + milliseconds(5000)), more(2));
    EXPECT_EQ(report.refused(start + milliseconds(6000)), more(1));
    EXPECT_EQ(report.unreported(), std::nullopt);
}

} // namespace
} // namespace orvix
