#pragma once

// What a page stored (local storage) kept through a full disk. The engine cannot open its
// database on a file system without room (its shared-memory index cannot be given its first
// pages), takes the page's storage for empty, and deletes the database as it closes it. The
// disk may fill at any moment after the start, before the engine opens the store, so before
// every start that can write, each database file is linked under a second name (a link takes
// no room), and a later start puts back a database the engine removed in the meantime. The
// link is the same file the engine writes through: what the page changes or clears in a run
// that could open the store is in it too.

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvix::platform::linux_desktop {

enum class Room {
    enough,
    full,      // less room than the engine's database needs to be opened and written
    read_only, // nothing can be written there
    dangling,  // the folder is a symbolic link to nothing: the engine stores nothing there
};

// The data folder's room now: of the folder, or of the nearest folder above it that exists
// (the engine makes the folders on its way), unless the folder is a link that leads nowhere.
Room room_in(const std::string& folder);

// The one line that says a data folder has no room, or leads nowhere, for standard error.
std::string no_room_line(Room room, const std::string& folder);

// What to do in the engine's local-storage folder, from the names of the files in it.
struct KeepPlan {
    std::vector<std::pair<std::string, std::string>> restore; // kept name → database name
    std::vector<std::string> drop;                            // kept names no longer needed
    std::vector<std::pair<std::string, std::string>> keep;    // database name → kept name
};
KeepPlan plan_keeping(std::span<const std::string> names, Room room);

// Plans and does it in `<data folder>/localstorage`; a step that fails is left undone.
void keep_stored_data(const std::string& data_folder, Room room);

} // namespace orvix::platform::linux_desktop
