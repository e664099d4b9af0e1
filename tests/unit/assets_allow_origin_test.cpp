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
