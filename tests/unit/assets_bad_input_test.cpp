// A request URL is outside input: whatever its path, the answer is a file of the
// table, the page, or the 500 answer naming the request. Nothing comes from disk.

#include "assets_test_table.hpp"

#include <gtest/gtest.h>
#include <string>

namespace orvix {
namespace {

using namespace std::string_literals;
using test::TestAssets;

const std::string page = "<!DOCTYPE html><title>the page</title>";

const TestAssets& with_page() {
    static const TestAssets assets({{"/index.html", page}, {"/notes.txt", "notes"}});
    return assets;
}

const TestAssets& without_page() {
    static const TestAssets assets({{"/notes.txt", "notes"}});
    return assets;
}

std::string repeat(const std::string& text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

const std::string replacement = "\xEF\xBF\xBD";
// A real file on this disk that the table does not hold.
const std::string on_disk = ORVIX_FIXTURE_DIR "/sub/page.html";

struct BadInput {
    std::string url;
    std::string name; // the request name the 500 answer carries
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << testing::PrintToString(c.url.substr(0, 80));
}

const BadInput bad_inputs[] = {
    {"orvix://localhost/" + std::string(1 << 20, 'a'), std::string(1 << 20, 'a')},
    {"orvix://localhost/" + repeat("a/", 100000), repeat("a/", 99999) + "a"},
    {"orvix://localhost" + std::string(100000, '/'), std::string(99998, '/')},
    {"orvix://localhost/..", ".."},
    {"orvix://localhost/../../../../etc/passwd", "../../../../etc/passwd"},
    {"orvix://localhost/%2e%2e/%2E%2E/etc/passwd", "../../etc/passwd"},
    {"orvix://localhost/..%2F..%2Fetc%2Fpasswd", "../../etc/passwd"},
    {"orvix://localhost" + on_disk, on_disk.substr(1)},
    {"orvix://localhost/../../../../../.." + on_disk, "../../../../../.." + on_disk},
    {"orvix://localhost/%00", "\0"s},
    {"orvix://localhost/a\0b"s, "a\0b"s},
    {"\0orvix://localhost/notes.txt"s, "index.html"},
    {"orvix://localhost/%", "%"},
    {"orvix://localhost/%%%", "%%%"},
    {"orvix://localhost/%zz%g%", "%zz%g%"},
    {"orvix://localhost/" + std::string(100000, '%'), std::string(100000, '%')},
    {"orvix://localhost/" + repeat("%FF", 100000), repeat(replacement, 100000)},
    {"orvix://localhost/" + repeat("%C0%AF", 1000), repeat(replacement, 2000)},
    {"orvix://localhost/\xFF\xFE raw", replacement + replacement + " raw"},
    {"orvix://localhost/%F4%90%80%80", repeat(replacement, 4)},
    {"orvix://localhost/notes.txt\r\nX-Injected: 1", "notes.txt\r\nX-Injected: 1"},
    {"orvix://localhost:8080/notes.txt", ":8080/notes.txt"},
    {"orvix://localhost.evil/notes.txt", ".evil/notes.txt"},
    {"orvix://user@localhost/notes.txt", "index.html"},
    {"?", "index.html"},
    {"#", "index.html"},
};

class BadInputServe : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputServe, GetsThePageWhenThereIsOne) {
    const Response response = serve(with_page().table(), GetParam().url, kPageOrigin);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, page);
    ASSERT_EQ(response.headers.size(), 2u);
}

TEST_P(BadInputServe, GetsTheFailureNamingTheRequestOtherwise) {
    const Response response = serve(without_page().table(), GetParam().url, kPageOrigin);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "asset not found: " + GetParam().name);
    ASSERT_EQ(response.headers.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Urls, BadInputServe, testing::ValuesIn(bad_inputs));

} // namespace
} // namespace orvix
