// libFuzzer target: any URL gets the page, a file of the table, or the
// 500 answer, always with exactly the two headers; repaired text is valid UTF-8.

#include "assets_test_table.hpp"
#include "orvix/serving/content_type.hpp"
#include "orvix/serving/origin.hpp"
#include "orvix/serving/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using orvix::test::TestAssets;

// The index page holds a lone 0xFF byte, which is never valid UTF-8, so a run that gets this page
// also tests the repair of served text. The table is built on the first call and shared by later
// runs.
const TestAssets& with_page() {
    static const TestAssets assets({{"/index.html", "<p>page \xFF</p>"},
                                    {"/a.css", "a{}"},
                                    {"/d/index.html", "<b>d</b>"},
                                    {"/x.html", "x"}});
    return assets;
}

// With no index page to fall back on, a URL that matches nothing has to end in the 500 answer.
const TestAssets& without_page() {
    static const TestAssets assets({{"/a.css", "a{}"}});
    return assets;
}

// Traps instead of using assert, so a failed check still stops the run when NDEBUG is defined.
void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);

    const orvix::Response page = orvix::serve(with_page().table(), url, "o");
    check(page.status == 200 && page.headers.size() == 2);
    // The page's 0xFF must come out as EF BF BD, the UTF-8 form of U+FFFD; the other bodies come
    // out as stored.
    check(page.body == "<p>page \xEF\xBF\xBD</p>" || page.body == "a{}" ||
          page.body == "<b>d</b>" || page.body == "x");

    const orvix::Response bare = orvix::serve(without_page().table(), url, "o");
    check(bare.headers.size() == 2);
    check(bare.status == 200 ? bare.body == "a{}"
                             : bare.status == 500 && bare.body.starts_with("asset not found: ") &&
                                   orvix::repair_utf8(bare.body) == bare.body);

    const std::string repaired = orvix::repair_utf8(std::string(url));
    // A second repair that changes nothing shows that the first left no invalid sequence to
    // replace.
    check(orvix::repair_utf8(repaired) == repaired);
    check(!orvix::content_type(url, url).empty());
    check(!orvix::allow_origin(url).empty());
    return 0;
}
