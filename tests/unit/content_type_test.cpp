/*
 * Checks how content_type() picks a MIME type from a body and a file name. A name ending in ".svg"
 * decides at once; otherwise a signature in the leading bytes wins, then the extension, and an
 * unknown or missing extension gives "text/html". One parameterised test runs all the suites
 * below, which differ in the step they exercise.
 */
#include "orvix/serving/content_type.hpp"

#include <gtest/gtest.h>
#include <string>

namespace orvix {
namespace {

using namespace std::string_literals;

struct TypeCase {
    std::string body;
    std::string name;
    std::string type;
};

// Cuts the body to 24 bytes (shorter and empty ones pass whole) and adds the name, because many
// cases share the body "x" and would otherwise print alike.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.body.substr(0, 24)) << " as " << c.name;
}

class ContentType : public testing::TestWithParam<TypeCase> {};

// A type found in the body must beat the one from the name: "GIF89a.." as a.txt is image/gif,
// though the extension alone would give text/plain.
TEST_P(ContentType, ComesFromTheLeadingBytesThenTheExtension) {
    EXPECT_EQ(content_type(GetParam().body, GetParam().name), GetParam().type);
}

// Named ".txt" throughout, so that only a recognised body gives "text/html".
INSTANTIATE_TEST_SUITE_P(
    HtmlSignature, ContentType,
    testing::Values(
        TypeCase{" \t\n\f\r<!DocType html>", "a.txt", "text/html"},
        TypeCase{"\n<HtMl lang=\"en\">", "a.txt", "text/html"},
        TypeCase{"\t<hEaD>", "a.txt", "text/html"},
        TypeCase{"\r\n<sCrIpt>go()</script>", "a.txt", "text/html"},
        TypeCase{" <iFrame src=x>", "a.txt", "text/html"},
        TypeCase{"\f<h1>title</h1>", "a.txt", "text/html"},
        TypeCase{"  <dIv class=x>", "a.txt", "text/html"},
        TypeCase{"\n<FoNt>", "a.txt", "text/html"}, TypeCase{"\n<tAbLe>", "a.txt", "text/html"},
        TypeCase{" <a href=x>", "a.txt", "text/html"}, TypeCase{" <StYlE>", "a.txt", "text/html"},
        TypeCase{" <tItLe>", "a.txt", "text/html"}, TypeCase{" <b>bold</b>", "a.txt", "text/html"},
        TypeCase{" <bOdY>", "a.txt", "text/html"}, TypeCase{" <Br>", "a.txt", "text/html"},
        TypeCase{" <p>para", "a.txt", "text/html"},
        TypeCase{" <!-- note -->", "a.txt", "text/html"}, TypeCase{"<!-->", "a.txt", "text/html"}));

// Here "text/plain" comes from the ".txt" name and so shows that no HTML signature matched. A tag
// counts only when ">" or a space follows it: "<html\n>" matches "<html", then meets a newline and
// fails, and "<abbr>" fails because "b" follows "<a". Space, tab, newline, form feed and carriage
// return are skipped before a tag, but not a vertical tab, a byte order mark or other text.
INSTANTIATE_TEST_SUITE_P(
    NotHtml, ContentType,
    testing::Values(TypeCase{"<html", "a.txt", "text/plain"},   // nothing follows
                    TypeCase{"<htmlx>", "a.txt", "text/plain"}, // no ">" or space after
                    TypeCase{"<html\n>", "a.txt", "text/plain"},
                    TypeCase{"<abbr>", "a.txt", "text/plain"},
                    TypeCase{"<!DOCTYPE>", "a.txt", "text/plain"},
                    TypeCase{"\v<html>", "a.txt", "text/plain"}, // not a leading space
                    TypeCase{"x<html>", "a.txt", "text/plain"},
                    TypeCase{"\xEF\xBB\xBF<html>", "a.txt", "text/plain"},
                    TypeCase{"  \n ", "a.txt", "text/plain"}, TypeCase{"", "a.txt", "text/plain"}));

// The font signatures take eight bytes, "wOF2" or "wOFF" and then 00 01 00 00, so seven bytes, or
// "OTTO" in the second half, fall through to ".txt". The s suffix keeps the NULs these literals
// contain. The WAVE body shares its first eight bytes with the WebP one and differs only after
// them, so "RIFF" alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    BinarySignatures, ContentType,
    testing::Values(TypeCase{"wOF2\0\1\0\0rest"s, "a.txt", "application/font-woff"},
                    TypeCase{"wOF2\0\1\0\0"s, "a.txt", "application/font-woff"},
                    TypeCase{"wOF2\0\1\0"s, "a.txt", "text/plain"}, // under 8 bytes
                    TypeCase{"wOF2OTTO"s, "a.txt", "text/plain"},
                    TypeCase{"WOF2\0\1\0\0"s, "a.txt", "text/plain"},  // case matters here
                    TypeCase{" wOF2\0\1\0\0"s, "a.txt", "text/plain"}, // no leading space
                    TypeCase{"wOFF\0\1\0\0"s, "a.txt", "application/font-woff"},
                    TypeCase{"\x89PNG\r\n\x1A\n\0\0"s, "a.txt", "image/png"},
                    TypeCase{"\xFF\xD8\xFF\xE0"s, "a.txt", "image/jpeg"},
                    TypeCase{"GIF87a..", "a.txt", "image/gif"},
                    TypeCase{"GIF89a..", "a.txt", "image/gif"},
                    TypeCase{"RIFF\x10\0\0\0WEBPVP8 "s, "a.txt", "image/webp"},
                    TypeCase{"RIFF\x10\0\0\0WAVEfmt "s, "a.txt", "text/plain"}));

// A body known only to be text leaves the type to the extension.
INSTANTIATE_TEST_SUITE_P(SniffedTextFallsThrough, ContentType,
                         testing::Values(TypeCase{"\xEF\xBB\xBF"
                                                  "body {}",
                                                  "a.css", "text/css"},
                                         TypeCase{"\xFE\xFF\0{"s, "a.json", "application/json"},
                                         TypeCase{"\xFF\xFE{\0"s, "a.js", "text/javascript"},
                                         TypeCase{"\xEF\xBB\xBF<!DOCTYPE html>", "index.html",
                                                  "text/html"},
                                         TypeCase{"\xEF\xBB\xBF"
                                                  "text",
                                                  "README", "text/html"}));

// The lowercase ".svg" ending is tested before the body, so even HTML or font bytes get the SVG
// type. "icon.SVG" misses that test: "<html>" is then recognised from its bytes, while "plain"
// reaches the extension step, where "SVG" is unknown and the default "text/html" applies.
INSTANTIATE_TEST_SUITE_P(SvgShortcut, ContentType,
                         testing::Values(TypeCase{"<html>", "icon.svg", "image/svg+xml"},
                                         TypeCase{"wOF2\0\1\0\0"s, "icon.svg", "image/svg+xml"},
                                         TypeCase{"<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
                                                  "icon.svg", "image/svg+xml"},
                                         TypeCase{"<html>", "icon.SVG",
                                                  "text/html"}, // not the shortcut
                                         TypeCase{"plain", "icon.SVG", "text/html"}));

// A body that nothing recognises, so that only the name decides.
INSTANTIATE_TEST_SUITE_P(
    Extensions, ContentType,
    testing::Values(
        TypeCase{"x", "a.css", "text/css"}, TypeCase{"x", "a.less", "text/css"},
        TypeCase{"x", "a.sass", "text/css"}, TypeCase{"x", "a.styl", "text/css"},
        TypeCase{"x", "a.csv", "text/csv"}, TypeCase{"x", "a.html", "text/html"},
        TypeCase{"x", "a.ico", "image/vnd.microsoft.icon"},
        TypeCase{"x", "a.js", "text/javascript"}, TypeCase{"x", "a.mjs", "text/javascript"},
        TypeCase{"x", "a.json", "application/json"},
        TypeCase{"x", "a.jsonld", "application/ld+json"}, TypeCase{"x", "a.mp4", "video/mp4"},
        TypeCase{"x", "a.bin", "application/octet-stream"},
        TypeCase{"x", "a.rtf", "application/rtf"}, TypeCase{"x", "a.svg", "image/svg+xml"},
        TypeCase{"x", "a.txt", "text/plain"}, TypeCase{"x", "a.png", "text/html"},
        TypeCase{"x", "README", "text/html"}, TypeCase{"x", "a.", "text/html"},
        TypeCase{"x", "a.CSS", "text/html"}, TypeCase{"x", "a.min.js", "text/javascript"},
        TypeCase{"x", "a.json.bak", "text/html"}, TypeCase{"x", "v1.2/notes", "text/html"},
        TypeCase{"x", ".css", "text/css"}));

} // namespace
} // namespace orvix
