/*
 * Checks how the engine's local-storage files are kept through second names ending in .kept. Most
 * of it is a table for plan_keeping, which works from a list of names and the state of the folder
 * and returns what to restore, drop and keep. The remaining tests cover the line shown when there
 * is no room, and room_in on a real temporary folder.
 */
#include "orvix/platform/linux/stored_data.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// What is done in the engine's local-storage folder before it starts, from what is there.

namespace orvix::platform::linux_desktop {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// The names and the room go in, and the last three fields are the plan expected back. A pair reads
// from, to: restoring goes from the .kept name to the plain one, keeping the other way.
struct KeepCase {
    const char* what;
    Names names;
    Room room;
    Pairs restore;
    Names drop;
    Pairs keep;
};

TEST(KeepStoredData, PutsBackWhatTheEngineRemovedAndLinksBeforeEveryStartThatCanWrite) {
    const std::string db = "orvix_localhost_0.localstorage";
    const std::string wal = db + "-wal";
    // The plan most cases share: the database first, then its log. The order counts, as the lists
    // are compared element by element.
    const Pairs linked = {{db, db + ".kept"}, {wal, wal + ".kept"}};
    const std::vector<KeepCase> cases = {
        {"nothing stored yet", {}, Room::full, {}, {}, {}},
        // The disk may fill after the start, before the engine opens the store.
        {"room: the database and its log linked, the index not",
         {db, wal, db + "-shm", "other"},
         Room::enough,
         {},
         {},
         linked},
        {"no room: the same", {db, wal, db + "-shm"}, Room::full, {}, {}, linked},
        {"read-only: nothing can be linked", {db}, Room::read_only, {}, {}, {}},
        {"a link to nothing: nothing is there", {db}, Room::dangling, {}, {}, {}},
        {"removed since: put back and linked again",
         {db + ".kept", wal + ".kept"},
         Room::enough,
         {{db + ".kept", db}, {wal + ".kept", wal}},
         {},
         linked},
        {"removed since, and still no room",
         {db + ".kept"},
         Room::full,
         {{db + ".kept", db}},
         {},
         {{db, db + ".kept"}}},
        {"removed since, on a read-only folder: put back only",
         {db + ".kept"},
         Room::read_only,
         {{db + ".kept", db}},
         {},
         {}},
        {"still there: the old link goes, a new one is made",
         {db, db + ".kept"},
         Room::enough,
         {},
         {db + ".kept"},
         {{db, db + ".kept"}}},
        {"other files, and kept names of no database, are left alone",
         {"salt", "notes.kept", db + "-shm.kept"},
         Room::full,
         {},
         {},
         {}},
    };
    // The three lists are compared separately, so a failure shows which part of the plan differs.
    for (const KeepCase& c : cases) {
        const KeepPlan plan = plan_keeping(c.names, c.room);
        EXPECT_EQ(plan.restore, c.restore) << c.what;
        EXPECT_EQ(plan.drop, c.drop) << c.what;
        EXPECT_EQ(plan.keep, c.keep) << c.what;
    }
}

// With a full or read-only folder the line adds that earlier data stays. For a link to nothing it
// promises no such thing.
TEST(KeepStoredData, TheLineNamesTheFolderAndWhy) {
    EXPECT_EQ(no_room_line(Room::dangling, "/d/app"),
              "orvix: the data folder /d/app is a symbolic link to nothing: what the app stores "
              "is not kept\n");
    EXPECT_EQ(no_room_line(Room::full, "/d/app"),
              "orvix: the data folder /d/app is full: what the app stores now is not kept, and "
              "what it stored before stays\n");
    EXPECT_EQ(no_room_line(Room::read_only, "/d/app"),
              "orvix: the data folder /d/app is read-only: what the app stores now is not kept, "
              "and what it stored before stays\n");
}

// A data folder that is a link to nothing is told apart from one that is not there yet,
// which the engine makes.
TEST(KeepStoredData, ADataFolderThatLeadsNowhereIsSaid) {
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char made[] = "/tmp/orvix-room-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string top = made;
    const std::string link = top + "/app";
    // The target is not created. symlink does not look at it, so the call succeeds and leaves a
    // dangling link.
    ASSERT_EQ(symlink((top + "/gone").c_str(), link.c_str()), 0);
    EXPECT_EQ(room_in(link), Room::dangling);
    // Checked only for not being dangling, as the exact answer may depend on the disk the test
    // runs on.
    EXPECT_NE(room_in(top + "/not-yet"), Room::dangling);
    // Removes the link itself and does not follow it.
    std::filesystem::remove_all(top);
}

} // namespace
} // namespace orvix::platform::linux_desktop
