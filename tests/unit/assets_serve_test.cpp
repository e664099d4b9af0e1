/*
 * Checks how serve() turns a URL and a table of compressed files into a status, a body and
 * headers. Two shared tables drive the suites: full() holds a root index.html, so a name that
 * matches nothing still answers 200 with that page, while without_page() has none, so a miss gives
 * a 500 whose body names the decoded request. That body makes the name parsing visible, so the
 * finer slash and percent-escape cases run there.
 */
#include "assets_test_table.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace orvix {
namespace {

using namespace std::string_literals;
using Headers = std::vector<std::pair<std::string, std::string>>;
using test::TestAssets;

// The page carries invalid UTF-8, which serving repairs because its key ends in
// ".html"; the same bytes in other files pass unchanged.
const std::string page = "<!DOCTYPE html>\n<html><body>caf\xC3\xA9 \xC3( \xFF</body></html>\n";
// Each ill-formed part becomes one U+FFFD (EF BF BD): the lone C3 is replaced because "(" cannot
// continue it, the "(" itself stays, and the FF is replaced alone.
const std::string page_served =
    "<!DOCTYPE html>\n<html><body>caf\xC3\xA9 \xEF\xBF\xBD( \xEF\xBF\xBD</body></html>\n";
// The s suffix keeps the NUL bytes; as a plain C string this literal would end after "wOF2", and
// the one below would be empty. The first eight bytes earn the font type, and the 80 FF C3 after
// them would change if the body were repaired as text.
const std::string font = "wOF2\0\1\0\0\x80\xFF\xC3("s + std::string(300, '\x07');
const std::string data = "\0\1\xC3(\xFF"s;

// Built on the first call, then shared by reference, since TestAssets cannot be copied. Some
// entries serve one rule: "/about.html" competes with "/about/index.html", "/theme.css.html"
// answers for "theme.css", and "/broken.css" has a stream cut in half, so it counts as absent.
const TestAssets& full() {
    static const TestAssets assets({
        {"/index.html", page},
        {"/Rubik-Light.woff2", font},
        {"/about.html", "<p>about</p>"},
        {"/about/index.html", "<p>about, the folder</p>"},
        {"/docs/index.html", "<div>docs</div>"},
        {"/theme.css.html", "body { color: red; }\n"},
        {"/data.bin", data},
        {"/notes.txt", "plain notes\n"},
        {"/a b.txt", "spaced\n"},
        {"/\xEF\xBF\xBD.txt", "replacement\n"},
        {"/broken.css", "body { margin: 0; }", true},
    });
    return assets;
}

// No "index.html": a name that matches nothing has nowhere to fall back to.
const TestAssets& without_page() {
    static const TestAssets assets({
        {"/notes.txt", "plain notes\n"},
        {"/docs/index.html", "<div>docs</div>"},
    });
    return assets;
}

constexpr const char* kOrigin = "orvix://localhost";

// Order matters, because vectors compare element by element: a found asset lists the origin header
// first, a failure lists it second.
Headers ok_headers(const std::string& type) {
    return {{"Access-Control-Allow-Origin", kOrigin}, {"Content-Type", type}};
}

Headers failure_headers() {
    return {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", kOrigin}};
}

struct ServeCase {
    std::string url;
    std::string body;
    std::string type;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ServeCase. Printing just the URL keeps the 312-byte font body out of the output.
void PrintTo(const ServeCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.url);
}

class ServeFromTable : public testing::TestWithParam<ServeCase> {};

TEST_P(ServeFromTable, AnswersWithTheAssetItsTypeAndBothHeaders) {
    const Response response = serve(full().table(), GetParam().url, kOrigin);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, GetParam().body);
    EXPECT_EQ(response.headers, ok_headers(GetParam().type));
}

// Three routes end in the page: the name is empty or index.html, adding ".html" to "index" finds
// it, or nothing matches and it is the fallback. Another scheme, host or host letter case also
// asks for index.html, so the font is not served there although it exists. For missing.png the
// type is still "text/html", as the body opens with a doctype.
INSTANTIATE_TEST_SUITE_P(
    Page, ServeFromTable,
    testing::Values(ServeCase{"orvix://localhost", page_served, "text/html"},
                    ServeCase{"orvix://localhost/", page_served, "text/html"},
                    ServeCase{"orvix://localhost/index.html", page_served, "text/html"},
                    ServeCase{"orvix://localhost/index.html/", page_served, "text/html"},
                    ServeCase{"orvix://localhost?x=1", page_served, "text/html"},
                    ServeCase{"orvix://localhost#top", page_served, "text/html"},
                    ServeCase{"orvix://localhost/index", page_served, "text/html"},
                    ServeCase{"orvix://localhost/missing.png", page_served, "text/html"},
                    ServeCase{"orvix://localhost/rubik-light.woff2", page_served, "text/html"},
                    ServeCase{"orvix://localhost/broken.css", page_served, "text/html"},
                    ServeCase{"orvix://elsewhere/Rubik-Light.woff2", page_served, "text/html"},
                    ServeCase{"orvix://LOCALHOST/Rubik-Light.woff2", page_served, "text/html"},
                    ServeCase{"https://localhost/Rubik-Light.woff2", page_served, "text/html"},
                    ServeCase{"", page_served, "text/html"}));

// The query and fragment go before the one trailing slash, so "Rubik-Light.woff2/?v=2" loses
// "?v=2", then "/", and matches. Escapes take hex digits in either case: %2D and %2d both give
// "-".
INSTANTIATE_TEST_SUITE_P(
    Font, ServeFromTable,
    testing::Values(
        ServeCase{"orvix://localhost/Rubik-Light.woff2", font, "application/font-woff"},
        ServeCase{"orvix://localhost/Rubik%2DLight.woff2", font, "application/font-woff"},
        ServeCase{"orvix://localhost/Rubik%2dLight.woff2", font, "application/font-woff"},
        ServeCase{"orvix://localhost/Rubik-Light.woff2/", font, "application/font-woff"},
        ServeCase{"orvix://localhost/Rubik-Light.woff2?v=2#glyphs", font, "application/font-woff"},
        ServeCase{"orvix://localhost/Rubik-Light.woff2#a?b", font, "application/font-woff"},
        ServeCase{"orvix://localhost/Rubik-Light.woff2/?v=2", font, "application/font-woff"}));

// ".html" is tried before "/index.html": "about" could match both here and gets the first. "%FF"
// decodes to a byte that is not UTF-8, becomes U+FFFD, and so reaches the same key as "%EF%BF%BD".
INSTANTIATE_TEST_SUITE_P(
    OtherFiles, ServeFromTable,
    testing::Values(ServeCase{"orvix://localhost/about", "<p>about</p>", "text/html"},
                    ServeCase{"orvix://localhost/docs", "<div>docs</div>", "text/html"},
                    ServeCase{"orvix://localhost/docs/", "<div>docs</div>", "text/html"},
                    // The type follows the name asked for, not the key that answered.
                    ServeCase{"orvix://localhost/theme.css", "body { color: red; }\n", "text/css"},
                    ServeCase{"orvix://localhost/data.bin", data, "application/octet-stream"},
                    ServeCase{"orvix://localhost/notes.txt", "plain notes\n", "text/plain"},
                    ServeCase{"orvix://localhost/a%20b.txt", "spaced\n", "text/plain"},
                    ServeCase{"orvix://localhost/%FF.txt", "replacement\n", "text/plain"},
                    ServeCase{"orvix://localhost/%EF%BF%BD.txt", "replacement\n", "text/plain"}));

struct FailureCase {
    std::string url;
    std::string name;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.url);
}

class ServeWithoutFallback : public testing::TestWithParam<FailureCase> {};

TEST_P(ServeWithoutFallback, AnswersFiveHundredNamingTheRequest) {
    const Response response = serve(without_page().table(), GetParam().url, kOrigin);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "asset not found: " + GetParam().name);
    EXPECT_EQ(response.headers, failure_headers());
}

// One slash is removed at each end, no more: "nothing//" leaves "nothing/" and "//nothing" leaves
// "/nothing". The foreign host reports index.html although "/notes.txt" exists, because its path
// is ignored. "notes" fails since ".txt" is not an ending that gets added, and "Notes.txt" fails
// on letter case.
INSTANTIATE_TEST_SUITE_P(Names, ServeWithoutFallback,
                         testing::Values(FailureCase{"orvix://localhost", "index.html"},
                                         FailureCase{"orvix://localhost/", "index.html"},
                                         FailureCase{"orvix://elsewhere/notes.txt", "index.html"},
                                         FailureCase{"orvix://localhost/nothing?x=1#y", "nothing"},
                                         FailureCase{"orvix://localhost/nothing/", "nothing"},
                                         FailureCase{"orvix://localhost/nothing//", "nothing/"},
                                         FailureCase{"orvix://localhost//nothing", "/nothing"},
                                         FailureCase{"orvix://localhost/notes", "notes"},
                                         FailureCase{"orvix://localhost/Notes.txt", "Notes.txt"}));

// A "%" without two hex digits after it stays as written; decoded bytes that are not
// UTF-8 become U+FFFD.
INSTANTIATE_TEST_SUITE_P(PercentDecoding, ServeWithoutFallback,
                         testing::Values(FailureCase{"orvix://localhost/caf%C3%A9", "caf\xC3\xA9"},
                                         FailureCase{"orvix://localhost/%zz", "%zz"},
                                         FailureCase{"orvix://localhost/%", "%"},
                                         FailureCase{"orvix://localhost/a%4", "a%4"},
                                         FailureCase{"orvix://localhost/%4g%41", "%4gA"},
                                         FailureCase{"orvix://localhost/%%41", "%A"},
                                         FailureCase{"orvix://localhost/a%FFz", "a\xEF\xBF\xBDz"},
                                         FailureCase{"orvix://localhost/%C3", "\xEF\xBF\xBD"},
                                         FailureCase{"orvix://localhost/%ED%A0%80",
                                                     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                                         FailureCase{"orvix://localhost/%00x", "\0x"s},
                                         FailureCase{"orvix://localhost/%2F", "/"},
                                         FailureCase{"orvix://localhost/a%2F", "a/"},
                                         FailureCase{"orvix://localhost/a%3Fb%23c", "a?b#c"}));

// Without a root page only the last resort is gone: "docs" still resolves through
// "/docs/index.html".
TEST(ServeWithoutFallback, StillFindsAFolderPage) {
    const Response response = serve(without_page().table(), "orvix://localhost/docs", kOrigin);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "<div>docs</div>");
}

// The origin comes from the caller, not from the URL, and has to appear unchanged on both the 200
// and the 500 path.
TEST(Serve, NamesTheGivenOriginInBothAnswers) {
    for (const char* given : {"null", "http://localhost:8080"}) {
        const Response found = serve(full().table(), "orvix://localhost/notes.txt", given);
        const Response missing = serve(without_page().table(), "orvix://localhost/x", given);
        // The parentheses around Headers are needed: the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        EXPECT_EQ(found.headers, (Headers{{"Access-Control-Allow-Origin", given},
                                          {"Content-Type", "text/plain"}}));
        EXPECT_EQ(missing.headers, (Headers{{"Content-Type", "text/plain"},
                                            {"Access-Control-Allow-Origin", given}}));
    }
}

} // namespace
} // namespace orvix
