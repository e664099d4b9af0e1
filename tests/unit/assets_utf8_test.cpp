#include "orvix/serving/utf16.hpp"
#include "orvix/serving/utf8.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace orvix {
namespace {

using namespace std::string_literals;

struct Utf8Case {
    std::string bytes;
    std::string repaired;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << testing::PrintToString(c.bytes);
}

class RepairUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(RepairUtf8, ReplacesEachMaximalIllFormedPart) {
    EXPECT_EQ(repair_utf8(GetParam().bytes), GetParam().repaired);
}

const std::string fffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Valid, RepairUtf8,
    testing::Values(
        Utf8Case{"", ""}, Utf8Case{"plain\0text"s, "plain\0text"s},
        Utf8Case{"caf\xC3\xA9", "caf\xC3\xA9"},                           // U+00E9
        Utf8Case{"\xE0\xA0\x80\xED\x9F\xBF", "\xE0\xA0\x80\xED\x9F\xBF"}, // U+0800 U+D7FF
        Utf8Case{"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                 "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"}, // U+10000 U+10FFFF
        Utf8Case{"\xEF\xBB\xBF<p>", "\xEF\xBB\xBF<p>"},
        // Characters across the eight-byte steps of the ASCII scan.
        Utf8Case{"0123456\xC3\xA9xyzwvuts\xE2\x82\xAC", "0123456\xC3\xA9xyzwvuts\xE2\x82\xAC"}));

INSTANTIATE_TEST_SUITE_P(
    Invalid, RepairUtf8,
    testing::Values(Utf8Case{"\x80", fffd},                       // lone continuation
                    Utf8Case{"a\xFFz", "a" + fffd + "z"},         // never a lead byte
                    Utf8Case{"\xC0\xAF", fffd + fffd},            // overlong two-byte form
                    Utf8Case{"\xE0\x80\xAF", fffd + fffd + fffd}, // overlong three-byte form
                    Utf8Case{"\xED\xA0\x80", fffd + fffd + fffd}, // surrogate U+D800
                    Utf8Case{"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
                    Utf8Case{"\xE2\x82", fffd},                              // cut short at the end
                    Utf8Case{"\xE2\x82z", fffd + "z"},                       // cut short by ASCII
                    Utf8Case{"\xF0\x9F\x98\xC3\xA9", fffd + "\xC3\xA9"},     // cut by a character
                    Utf8Case{"\xC3\xC3\xA9", fffd + "\xC3\xA9"},
                    Utf8Case{"ok \xF5\x80 ok", "ok " + fffd + fffd + " ok"},
                    Utf8Case{"0123456789abcdef\xFF", "0123456789abcdef" + fffd},
                    Utf8Case{"0123456\xC3\xA9xyzwvuts\x80xyz",
                             "0123456\xC3\xA9xyzwvuts" + fffd + "xyz"}));

// Texts from Foundation arrive whole: a NUL is kept, a lone surrogate becomes U+FFFD, and a
// text read in pieces converts as it does whole, whichever piece a pair starts in.
TEST(AppendUtf8, ConvertsUtf16WholeAndInPieces) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> units;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", {}, ""},
        {"a NUL inside", {'a', 0, 'b'}, "a\0b"s},
        {"two and three bytes", {0xE9, 0x20AC}, "\xC3\xA9\xE2\x82\xAC"},
        {"a pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"a lone high surrogate", {'x', 0xD83D, 'y'}, "x" + fffd + "y"},
        {"a lone low surrogate", {0xDE00, 'y'}, fffd + "y"},
        {"a high surrogate at the end", {'x', 0xD83D}, "x" + fffd},
        {"two high surrogates, then a low", {0xD83D, 0xD83D, 0xDE00}, fffd + "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string whole;
        EXPECT_EQ(append_utf8(c.units, false, whole), c.units.size());
        EXPECT_EQ(whole, c.utf8);
        // Every split into two pieces, the first maybe holding back a high surrogate.
        for (std::size_t split = 0; split <= c.units.size(); ++split) {
            SCOPED_TRACE(split);
            const std::span<const std::uint16_t> all(c.units);
            std::string pieces;
            const std::size_t taken = append_utf8(all.first(split), true, pieces);
            ASSERT_GE(taken + 1, split);
            append_utf8(all.subspan(taken), false, pieces);
            EXPECT_EQ(pieces, c.utf8);
        }
    }
}

} // namespace
} // namespace orvix
