#include "orvix/platform/linux/stored_data.hpp"

#include <algorithm>
#include <filesystem>
#include <sys/statvfs.h>

namespace orvix::platform::linux_desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKept = ".kept";

// The engine's database of one origin and its write-ahead log; its shared-memory index is
// made again from them.
bool is_database(std::string_view name) {
    return name.ends_with(".localstorage") || name.ends_with(".localstorage-wal");
}

// The engine's index of 32 KiB and a log of a few pages, with room to spare.
constexpr unsigned long long kRoomNeeded = 256 * 1024;

} // namespace

Room room_in(const std::string& folder) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(folder, error)) && !fs::exists(folder, error)) {
        return Room::dangling;
    }
    fs::path at(folder);
    struct statvfs about {};
    while (statvfs(at.c_str(), &about) != 0) {
        if (!at.has_relative_path()) {
            return Room::enough; // nothing to tell
        }
        at = at.parent_path();
    }
    if ((about.f_flag & ST_RDONLY) != 0) {
        return Room::read_only;
    }
    const unsigned long long available =
        static_cast<unsigned long long>(about.f_bavail) * about.f_frsize;
    return available < kRoomNeeded ? Room::full : Room::enough;
}

std::string no_room_line(Room room, const std::string& folder) {
    if (room == Room::dangling) {
        return "orvix: the data folder " + folder +
               " is a symbolic link to nothing: what the app stores is not kept\n";
    }
    return "orvix: the data folder " + folder +
           (room == Room::read_only ? " is read-only" : " is full") +
           ": what the app stores now is not kept, and what it stored before stays\n";
}

KeepPlan plan_keeping(std::span<const std::string> names, Room room) {
    KeepPlan plan;
    std::vector<std::string> databases;
    for (const std::string& name : names) {
        if (is_database(name)) {
            databases.push_back(name);
        }
    }
    for (const std::string& name : names) {
        if (!name.ends_with(kKept) || !is_database(name.substr(0, name.size() - kKept.size()))) {
            continue;
        }
        std::string original = name.substr(0, name.size() - kKept.size());
        if (std::ranges::find(databases, original) == databases.end()) {
            plan.restore.emplace_back(name, original); // removed by the engine since
            databases.push_back(std::move(original));
        } else {
            plan.drop.push_back(name); // linked again below: the engine may have made it anew
        }
    }
    if (room == Room::enough || room == Room::full) {
        for (const std::string& name : databases) {
            plan.keep.emplace_back(name, name + std::string(kKept));
        }
    }
    return plan;
}

void keep_stored_data(const std::string& data_folder, Room room) {
    const fs::path folder = fs::path(data_folder) / "localstorage";
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    KeepPlan plan = plan_keeping(names, room);
    // A link that is still the database itself stays as it is: made again, it would be gone
    // for good if the new link failed.
    std::erase_if(plan.keep, [&](const auto& keep) {
        const auto& [original, kept] = keep;
        if (!fs::equivalent(folder / original, folder / kept, error)) {
            return false;
        }
        std::erase(plan.drop, kept);
        return true;
    });
    for (const auto& [kept, original] : plan.restore) {
        fs::rename(folder / kept, folder / original, error);
    }
    for (const std::string& kept : plan.drop) {
        fs::remove(folder / kept, error);
    }
    for (const auto& [original, kept] : plan.keep) {
        fs::create_hard_link(folder / original, folder / kept, error);
    }
}

} // namespace orvix::platform::linux_desktop
