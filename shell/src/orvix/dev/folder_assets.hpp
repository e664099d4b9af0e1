#pragma once

#include "orvix/assets.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvix::dev {

// The development build's page: the frontend folder read from disk and packed again, at the
// quickest setting, whenever a file in it has changed, appeared or gone. serve() answers from
// it as from the table compiled in: the same names, lookups and content types, and no name
// that is not a regular file in the folder, so a request cannot reach beyond it.
class FolderAssets {
  public:
    explicit FolderAssets(std::filesystem::path folder);
    FolderAssets(const FolderAssets&) = delete;
    FolderAssets& operator=(const FolderAssets&) = delete;

    // The folder's files as they are now. Valid until the next call.
    const AssetTable& current();

  private:
    std::filesystem::path folder_;
    std::string listing_; // each file's key, size and time of change, as last packed
    std::vector<std::string> keys_;
    std::vector<std::vector<std::uint8_t>> streams_;
    std::vector<AssetEntry> entries_;
    AssetTable table_;
};

} // namespace orvix::dev
