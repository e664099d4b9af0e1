#include "orvix/dev/folder_assets.hpp"

#include <algorithm>
#include <brotli/encode.h>
#include <chrono>
#include <fstream>
#include <optional>
#include <system_error>

namespace orvix::dev {
namespace {

namespace fs = std::filesystem;

struct File {
    std::string key;
    fs::path path;
    std::uintmax_t size;
    fs::file_time_type changed;
};

// The regular files under the folder (hidden ones and linked files too, linked folders not
// entered), by key; a folder that cannot be read lists nothing.
std::vector<File> list(const fs::path& folder) {
    std::vector<File> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) {
            continue;
        }
        std::string key = "/";
        key += it->path().lexically_relative(folder).generic_string();
        files.push_back(
            {std::move(key), it->path(), it->file_size(ignored), it->last_write_time(ignored)});
    }
    std::ranges::sort(files, {}, &File::key);
    return files;
}

std::string listing_of(const std::vector<File>& files) {
    std::string listing;
    for (const File& file : files) {
        listing.append(file.key)
            .append(1, '\0')
            .append(std::to_string(file.size))
            .append(1, '\0')
            // In nanoseconds of 64 bits: a Mac's clock counts in 128.
            .append(std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       file.changed.time_since_epoch())
                                       .count()))
            .append(1, '\n');
    }
    return listing;
}

// The file's bytes, when it still has the size it was listed with.
std::optional<std::string> read(const fs::path& path, std::uintmax_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)) ||
        in.peek() != std::ifstream::traits_type::eof()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> compress(const std::string& bytes) {
    std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()));
    std::size_t written = stream.size();
    if (!BrotliEncoderCompress(BROTLI_MIN_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               &written, stream.data())) {
        return std::nullopt;
    }
    stream.resize(written);
    return stream;
}

} // namespace

FolderAssets::FolderAssets(fs::path folder) : folder_(std::move(folder)) {}

const AssetTable& FolderAssets::current() {
    const std::vector<File> files = list(folder_);
    std::string listing = listing_of(files);
    if (listing == listing_) {
        return table_;
    }
    std::vector<std::string> keys;
    std::vector<std::vector<std::uint8_t>> streams;
    std::vector<std::size_t> sizes;
    for (const File& file : files) {
        // A file gone or half written since the listing is left out; the next request, after
        // its writer is done, changes the listing and packs it.
        const auto bytes = read(file.path, file.size);
        auto stream = bytes ? compress(*bytes) : std::nullopt;
        if (!stream) {
            listing.clear();
            continue;
        }
        keys.push_back(file.key);
        streams.push_back(*std::move(stream));
        sizes.push_back(bytes->size());
    }
    // The entries point into the texts and streams, whose buffers stay where they are.
    keys_ = std::move(keys);
    streams_ = std::move(streams);
    entries_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        entries_.push_back({keys_[i], streams_[i], sizes[i]});
    }
    table_ = AssetTable(entries_);
    listing_ = std::move(listing);
    return table_;
}

} // namespace orvix::dev
