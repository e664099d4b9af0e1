// Reading page messages that try to hurt the shell: values nested deep enough to exhaust a
// stack, bytes the JSON parser would silently stop at, and texts on which the envelope
// reader and the general reader could disagree.

#include "orvix/wire/json_reader.hpp"
#include "orvix/wire/wire.hpp"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using nlohmann::json;
using namespace std::string_literals;

std::string nested(std::size_t levels, std::string_view inner = "") {
    return std::string(levels, '[') + std::string(inner) + std::string(levels, ']');
}

// The envelope as the page's transport writes it, and the same fields in another order
// (which only the general reader takes).
std::string envelope(std::string_view payload, std::string_view command = "c",
                     std::string_view key = "k") {
    return R"({"key":")" + std::string(key) + R"(","url":"orvix://localhost/","cmd":")" +
           std::string(command) + R"(","callback":1,"error":2,"payload":)" + std::string(payload) +
           "}";
}
std::string reordered(std::string_view payload, std::string_view command = "c",
                      std::string_view key = "k") {
    return R"({"payload":)" + std::string(payload) + R"(,"key":")" + std::string(key) +
           R"(","error":2,"url":"orvix://localhost/","callback":1,"cmd":")" + std::string(command) +
           R"("})";
}

constexpr std::string_view kTooDeep = "malformed command request: nested deeper than 128 levels";

TEST(MessageDepth, ArgumentsNestedUpTo128LevelsAreRead) {
    for (const auto& text : {envelope(nested(128, "1")), reordered(nested(128, "1")),
                             envelope(R"({"a":)" + nested(127, R"("]]]{{{")") + "}")}) {
        const auto parsed = parse_message(text);
        ASSERT_TRUE(parsed) << parsed.error().message;
        const json* level = &std::get<json>(parsed->request.payload);
        std::size_t depth = 0;
        for (; level->is_structured(); ++depth) {
            level = &level->front();
        }
        EXPECT_EQ(depth, 128u);
    }
}

TEST(MessageDepth, DeeperArgumentsAreRefusedBeforeAnythingWalksThem) {
    // 30,000 levels is what a page's JSON.stringify still writes; the value's copy or text
    // would recurse once per level.
    const std::string deep_object = [] {
        std::string text;
        for (int i = 0; i < 30000; ++i) {
            text += R"({"a":)";
        }
        return text + "1" + std::string(30000, '}');
    }();
    const std::vector<std::string> texts = {
        envelope(nested(129, "1")),
        reordered(nested(129, "1")),
        envelope(R"({"event":"x","payload":)" + nested(30000) + "}"),
        reordered(R"({"event":"x","payload":)" + nested(30000) + "}"),
        envelope(deep_object),
        // Unbalanced: the parser would give up, but not before the depth is refused.
        envelope(std::string(100000, '[')),
        // Depth anywhere in the message counts, read field or not.
        R"({"cmd":"c","callback":1,"error":2,"payload":1,"other":)" + nested(129) + "}",
    };
    for (const std::string& text : texts) {
        const auto parsed = parse_message(text);
        ASSERT_FALSE(parsed) << text.substr(0, 80);
        EXPECT_EQ(parsed.error().message, kTooDeep) << text.substr(0, 80);
    }
}

TEST(MessageDepth, BracketsInsideStringsAreNotLevels) {
    const std::string brackets(1000, '[');
    for (const std::string& payload :
         {R"(")" + brackets + R"(")", R"(["\"[[[[", ")" + brackets + R"(\\", 1])"}) {
        for (const auto& text : {envelope(payload), reordered(payload)}) {
            const auto parsed = parse_message(text);
            ASSERT_TRUE(parsed) << text.substr(0, 80) << ": " << parsed.error().message;
            EXPECT_EQ(std::get<json>(parsed->request.payload), json::parse(payload));
        }
    }
}

TEST(MessageBytes, ANulByteIsRefusedWhereverItStands) {
    // The JSON parser stops at a NUL as at the end of its input: "1\0garbage" would read as 1
    // in one reader and fail in the other.
    const std::vector<std::string> texts = {
        envelope("1\0garbage"s), envelope("1\0}"s),    envelope(R"("a)"s + '\0' + R"(b")"s),
        reordered("1\0 "s),      envelope("1") + '\0', "\0"s,
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(read_envelope(text)) << testing::PrintToString(text);
        const auto parsed = parse_message(text);
        ASSERT_FALSE(parsed) << testing::PrintToString(text);
        EXPECT_EQ(parsed.error().message, "malformed command request: not JSON text");
    }
}

// Whatever the envelope reader takes, the general reader takes with the same result; what
// one refuses, the other refuses.
TEST(MessageReaders, AgreeOnTextsWhereTheyOnceDiffered) {
    struct Case {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {envelope("1", "greet\xFF"), false},
        {envelope("1", "c", "k\xC0\x80"), false},    // overlong
        {envelope("1", "c", "\xED\xA0\x80"), false}, // an encoded surrogate
        {envelope("1", "\xF4\x90\x80\x80"), false},  // past U+10FFFF
        {envelope("1", "c", "\xE2\x82"), false},     // cut short
        // A byte order mark inside the message.
        {envelope(std::string("\xEF\xBB\xBF") + "1"), false},
        // A number beyond a double's range, which the parser reports apart from syntax errors.
        {envelope("1E400"), false},
        {envelope("1", "K\xC4\x81vo \xF0\x9F\x98\x80", "\xE2\x82\xAC"), true},
        {envelope(" 1 "), true},
        {envelope("\"\xF0\x9F\x98\x80\""), true},
    };
    for (const Case& c : cases) {
        const auto fast = read_envelope(c.text);
        const auto general = read_message(c.text);
        EXPECT_EQ(general.has_value(), c.valid) << testing::PrintToString(c.text);
        EXPECT_EQ(fast.has_value(), c.valid) << testing::PrintToString(c.text);
        if (fast && general) {
            EXPECT_EQ(fast->request.command, general->request.command);
            EXPECT_EQ(fast->key, general->key);
            EXPECT_EQ(fast->document, general->document);
            EXPECT_EQ(fast->request.payload, general->request.payload);
        }
    }
}

// The reader that writes each text once takes exactly what the JSON library takes, and reads
// the same value from it.
TEST(JsonReader, ReadsWhatTheLibraryReads) {
    const std::vector<std::string> texts = {
        R"({"name":"x","name":"last","n":[1,-0,0.5,-1.5E+3,2e-2]})",
        R"( [ true , false , null , {} , [] , "" ] )",
        R"("\"\\\/\b\f\n\r\t\u0000\u00e9\u20AC\ud83d\ude00")",
        R"("KÄvo ð")",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1E400",
        "\xEF\xBB\xBF[1]",
        // Refused by both.
        R"("\ud800")",
        R"("\udc00\ud800")",
        R"("\ud800\u0041")",
        "\"a\tb\"",
        "\"\x7f\"",
        "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"",
        R"("\x")",
        R"("\u12G4")",
        R"({"a":1,})",
        "[1,]",
        "[1] 2",
        "01",
        "1.",
        "-",
        ".5",
        "+1",
        "tru",
        "nul",
        R"({"a" 1})",
        R"({a:1})",
        R"("open)",
        "",
        " ",
    };
    for (const std::string& text : texts) {
        const json library = json::parse(text, nullptr, false);
        const auto read = read_json(text);
        EXPECT_EQ(read.has_value(), !library.is_discarded()) << testing::PrintToString(text);
        if (read && !library.is_discarded()) {
            EXPECT_EQ(*read, library) << testing::PrintToString(text);
            EXPECT_EQ(read->dump(), library.dump()) << testing::PrintToString(text);
        }
    }
}

} // namespace
} // namespace orvix
