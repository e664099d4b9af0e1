#include "orvix/serving/origin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace orvix {
namespace {

struct OriginCase {
    const char* address;
    const char* origin;
};

class AllowOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(AllowOrigin, IsSchemeHostAndPortOfTheAddress) {
    EXPECT_EQ(allow_origin(GetParam().address), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AllowOrigin,
    testing::Values(OriginCase{"orvix://localhost", "orvix://localhost"},
                    OriginCase{"orvix://localhost/index.html?a=1#b", "orvix://localhost"},
                    OriginCase{"orvix://localhost?a=/b", "orvix://localhost"},
                    OriginCase{"orvix://localhost:1430/", "orvix://localhost:1430"},
                    OriginCase{"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080"},
                    OriginCase{"http://user:secret@example.com:81/", "http://example.com:81"},
                    OriginCase{"http://[::1]:3000/x", "http://[::1]:3000"},
                    OriginCase{"http://[::1]/x", "http://[::1]"},
                    // A browser names these without their default port and in lower case.
                    OriginCase{"HTTPS://Example.COM:443/", "https://example.com"},
                    OriginCase{"http://example.com:80", "http://example.com"},
                    OriginCase{"https://example.com:80", "https://example.com:80"},
                    OriginCase{"ORVIX://LocalHost", "orvix://LocalHost"}));

INSTANTIATE_TEST_SUITE_P(
    Opaque, AllowOrigin,
    testing::Values(OriginCase{"data:text/html,<p>hi</p>", "null"},
                    OriginCase{"DATA:text/plain,x", "null"},
                    OriginCase{"data://localhost/x", "null"}, OriginCase{"about:blank", "null"},
                    OriginCase{"file:///tmp/index.html", "null"}, OriginCase{"orvix:", "null"},
                    OriginCase{"orvix://", "null"}, OriginCase{"orvix://:8080/", "null"},
                    OriginCase{"index.html", "null"}, OriginCase{"", "null"},
                    OriginCase{"://localhost", "null"}, OriginCase{"1x://localhost", "null"},
                    OriginCase{"http://[::1/", "null"}));

} // namespace
} // namespace orvix

namespace orvix {
namespace {

struct MainFrameCase {
    const char* window;
    const char* address;
    bool shown;
};

class MainFrameMayShow : public testing::TestWithParam<MainFrameCase> {};

TEST_P(MainFrameMayShow, OnlyTheWindowsOwnOrigin) {
    EXPECT_EQ(main_frame_may_show(GetParam().window, GetParam().address), GetParam().shown)
        << GetParam().window << " showing " << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MainFrameMayShow,
    testing::Values(
        // The app's own pages, however they are addressed.
        MainFrameCase{"orvix://localhost", "orvix://localhost", true},
        MainFrameCase{"orvix://localhost", "orvix://localhost/other.html?x#y", true},
        MainFrameCase{"orvix://localhost/index.html", "orvix://localhost", true},
        // Everything else: the web, a look-alike host, another port, no origin at all.
        MainFrameCase{"orvix://localhost", "https://example.com/", false},
        MainFrameCase{"orvix://localhost", "http://localhost/", false},
        MainFrameCase{"orvix://localhost", "orvix://localhost.evil/", false},
        MainFrameCase{"orvix://localhost", "orvix://localhost:1430/", false},
        MainFrameCase{"orvix://localhost", "orvix://user@localhost.evil/", false},
        MainFrameCase{"orvix://localhost", "about:blank", false},
        MainFrameCase{"orvix://localhost", "data:text/html,<p>x", false},
        MainFrameCase{"orvix://localhost", "file:///etc/passwd", false},
        MainFrameCase{"orvix://localhost", "", false},
        // A window whose page is remote stays on that origin; default ports and case as a
        // browser compares them.
        MainFrameCase{"https://app.example/", "https://APP.example:443/next", true},
        MainFrameCase{"https://app.example/", "http://app.example/", false},
        MainFrameCase{"https://app.example/", "orvix://localhost", false},
        // A window without an origin of its own shows nothing.
        MainFrameCase{"about:blank", "about:blank", false}));

} // namespace
} // namespace orvix
