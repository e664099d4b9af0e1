#pragma once

#include "orvix/response.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvix {

// The origin of every page the shell serves.
inline constexpr std::string_view kPageOrigin = "orvix://localhost";

// One file of the frontend folder, as the packer compiles it in.
struct AssetEntry {
    std::string_view key;                 // path below the folder, "/"-rooted, "/" separators
    std::span<const std::uint8_t> brotli; // the file's bytes as a brotli stream
    std::size_t size;                     // length of the decompressed bytes
};

// Read-only table of compiled-in files. The entries must be sorted by key (byte
// order) and unique; the packer emits them that way.
class AssetTable {
  public:
    constexpr AssetTable() = default;
    constexpr explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

    std::span<const AssetEntry> entries() const { return entries_; }

    // Exact, case-sensitive match.
    const AssetEntry* find(std::string_view key) const;

    // The file's bytes, decompressed anew on every call; nothing when the key is
    // absent or its stream does not decompress.
    std::optional<std::string> get(std::string_view key) const;

  private:
    std::span<const AssetEntry> entries_;
};

// A name becomes a key by gaining a leading "/" when it has none.
std::string asset_key(std::string_view name);

// Answers a request on the page scheme from the table alone; the request's URL is
// all that is read. `origin` is the value of "Access-Control-Allow-Origin", computed
// once per web view by allow_origin().
Response serve(const AssetTable& table, std::string_view url, std::string_view origin);

} // namespace orvix
