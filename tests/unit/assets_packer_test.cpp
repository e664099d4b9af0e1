// The packer on a small folder: a hidden file, a subfolder, an empty file and bytes
// of every value, compiled in through orvix_add_assets.

#include "orvix_fixture_assets.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace orvix {
namespace {

std::string read_fixture(std::string_view key) {
    std::ifstream in(std::string(ORVIX_FIXTURE_DIR) + std::string(key), std::ios::binary);
    EXPECT_TRUE(in) << key;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(Packer, KeysEveryRegularFileByItsRootedPathInByteOrder) {
    std::vector<std::string> keys;
    for (const AssetEntry& entry : orvix_fixture::assets().entries()) {
        keys.emplace_back(entry.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"/.hidden", "/binary.bin", "/index.html",
                                              "/sub/empty.txt", "/sub/page.html"}));
}

TEST(Packer, StoresBrotliStreamsThatGiveBackTheFiles) {
    for (const AssetEntry& entry : orvix_fixture::assets().entries()) {
        const std::string file = read_fixture(entry.key);
        EXPECT_EQ(entry.size, file.size()) << entry.key;
        EXPECT_EQ(orvix_fixture::assets().get(entry.key), file) << entry.key;
    }
}

} // namespace
} // namespace orvix
