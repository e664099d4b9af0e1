/*
 * Checks AssetTable::get and asset_key: a lookup gives the decompressed bytes for an exact key,
 * and an empty optional for an unknown key, a stream that fails to decompress, or one whose length
 * differs from the recorded size. One shared table serves the parameterised cases; the other
 * lookup tests build their own.
 */
#include "assets_test_table.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace orvix {
namespace {

using test::TestAssets;

const TestAssets& assets() {
    static const TestAssets assets({
        {"/index.html", "<p>page</p>"},
        {"/Index.html", "<p>other case</p>"},
        {"/a/b.css", "b{}"},
        {"/empty.txt", ""},
        {"/broken.js", "let broken = 'a stream cut in half';", true},
        {"/z", std::string(100000, 'z')},
    });
    return assets;
}

struct LookupCase {
    const char* key;
    std::optional<std::string> bytes;
};

class AssetLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(AssetLookup, GivesTheFileBytesOrNothing) {
    EXPECT_EQ(assets().table().get(GetParam().key), GetParam().bytes);
}

// "/0" sorts before every file key in the table and "/zz" after every one, so misses beyond both
// ends are covered.
INSTANTIATE_TEST_SUITE_P(
    Keys, AssetLookup,
    testing::Values(LookupCase{"/index.html", "<p>page</p>"},
                    LookupCase{"/Index.html", "<p>other case</p>"},
                    LookupCase{"/INDEX.HTML", std::nullopt}, // exact case only
                    LookupCase{"index.html", std::nullopt},  // keys are "/"-rooted
                    LookupCase{"/a/b.css", "b{}"},
                    LookupCase{"/a//b.css", std::nullopt}, // nothing is normalised
                    LookupCase{"/a/./b.css", std::nullopt},
                    LookupCase{"/empty.txt", ""},           // empty, yet present
                    LookupCase{"/broken.js", std::nullopt}, // fails to decompress
                    LookupCase{"/z", std::string(100000, 'z')}, LookupCase{"/", std::nullopt},
                    LookupCase{"", std::nullopt}, LookupCase{"/zz", std::nullopt},
                    LookupCase{"/0", std::nullopt}));

// The stream is intact and holds 12 bytes; recording 11 or 13 makes get() refuse it. The hand-made
// entry borrows its key and stream from source, which must stay alive through the loop.
TEST(AssetLookup, AStreamOfAnotherLengthThanRecordedCountsAsAbsent) {
    const TestAssets source({{"/x", "twelve bytes"}});
    const AssetEntry& good = source.table().entries()[0];
    for (const std::size_t size : {good.size - 1, good.size + 1}) {
        const AssetEntry entries[] = {{good.key, good.brotli, size}};
        EXPECT_EQ(AssetTable(entries).get("/x"), std::nullopt) << "recorded size " << size;
    }
}

TEST(AssetLookup, AnEmptyTableHasNothing) {
    EXPECT_EQ(AssetTable().get("/index.html"), std::nullopt);
}

// Only a missing first slash is added, so "//x" stays as it is and an empty name becomes "/".
TEST(AssetKey, PutsOneSlashInFrontOfANameWithout) {
    EXPECT_EQ(asset_key("index.html"), "/index.html");
    EXPECT_EQ(asset_key("/index.html"), "/index.html");
    EXPECT_EQ(asset_key("//x"), "//x");
    EXPECT_EQ(asset_key(""), "/");
}

} // namespace
} // namespace orvix
