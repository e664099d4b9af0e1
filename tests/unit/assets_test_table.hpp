#pragma once

// Builds an orvix::AssetTable in a test from plain bytes, compressed with the same
// brotli encoder the packer uses.

#include "orvix/assets.hpp"

#include <algorithm>
#include <brotli/encode.h>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <string>
#include <vector>

namespace orvix::test {

struct TestFile {
    std::string key;
    std::string bytes;
    bool corrupt = false; // store a damaged stream that claims these bytes
};

class TestAssets {
  public:
    explicit TestAssets(std::initializer_list<TestFile> listed) {
        std::vector<TestFile> files(listed);
        std::ranges::sort(files, {}, &TestFile::key);
        for (const TestFile& file : files) {
            std::vector<std::uint8_t>& stream = streams_.emplace_back(compress(file.bytes));
            if (file.corrupt) {
                stream.resize(stream.size() / 2); // a truncated stream
            }
            entries_.push_back({keys_.emplace_back(file.key), stream, file.bytes.size()});
        }
        table_ = AssetTable(entries_);
    }
    TestAssets(const TestAssets&) = delete;
    TestAssets& operator=(const TestAssets&) = delete;

    const AssetTable& table() const { return table_; }

  private:
    static std::vector<std::uint8_t> compress(const std::string& bytes) {
        std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()));
        std::size_t written = stream.size();
        BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                              bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              &written, stream.data());
        stream.resize(written);
        return stream;
    }

    // Lists keep the keys and streams where the entries point.
    std::list<std::string> keys_;
    std::list<std::vector<std::uint8_t>> streams_;
    std::vector<AssetEntry> entries_;
    AssetTable table_;
};

} // namespace orvix::test
