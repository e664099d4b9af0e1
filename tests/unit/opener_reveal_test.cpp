// Showing items in the file viewer, on a private session bus (the test runs under
// dbus-run-session): with a fake file manager that records its calls, and without any, when
// the first item's folder goes to a fake default handler instead.

#include "fake_launcher.hpp"
#include "orvix/opener/reveal.hpp"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace orvix::opener;
using orvix::testing::FakeLauncher;
using Calls = std::vector<FakeLauncher::Call>;

// Files and folders to reveal, in a temporary folder.
class Items {
  public:
    Items() {
        char name[] = "/tmp/orvix-reveal-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        dir_ = std::filesystem::canonical(name).string();
        std::filesystem::create_directories(dir_ + "/a b");
        std::filesystem::create_directories(dir_ + "/x#y?");
        std::ofstream(dir_ + "/a b/\xc3\xa9\xc3\xa9n.txt") << "x";
        std::filesystem::create_symlink("a b", dir_ + "/link");
    }
    ~Items() { std::filesystem::remove_all(dir_); }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
};

std::string outcome(const orvix::Result<void>& result) {
    return result ? "revealed" : result.error().message;
}

// Runs first, while no file manager has been on the bus.
TEST(OpenerRevealWithoutFileManager, OpensTheFirstItemsFolderWithTheDefaultHandler) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
    Items items;
    FakeLauncher launcher;
    EXPECT_EQ(outcome(reveal(std::vector<std::string>{items.dir() + "/link/\xc3\xa9\xc3\xa9n.txt",
                                                      items.dir() + "/x#y?"},
                             Desktop::freedesktop)),
              "revealed");
    EXPECT_EQ(launcher.wait_for_calls(1), (Calls{{items.dir() + "/a b"}}));
}

// A fake file manager that owns the name for the test's length.
class OpenerReveal : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
        log_ = items_.dir() + "/shown";
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(FAKE_FILE_MANAGER), log_.data(), nullptr};
        const int rc = posix_spawn(&manager_, FAKE_FILE_MANAGER, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        ASSERT_EQ(rc, 0);
        pollfd ready{out[0], POLLIN, 0};
        char line[6] = {};
        const bool answered = poll(&ready, 1, 5000) == 1 && read(out[0], line, 5) == 5;
        close(out[0]);
        ASSERT_TRUE(answered && std::string(line) == "ready") << "the file manager did not start";
    }
    void TearDown() override {
        if (manager_ > 0) {
            kill(manager_, SIGTERM);
            waitpid(manager_, nullptr, 0);
        }
    }

    // The calls the file manager has answered, each as its items.
    Calls shown() const {
        Calls calls;
        std::ifstream in(log_);
        for (std::string count; std::getline(in, count);) {
            FakeLauncher::Call call;
            std::string item;
            for (int i = std::stoi(count); i > 0 && std::getline(in, item); --i) {
                call.push_back(item);
            }
            calls.push_back(std::move(call));
        }
        return calls;
    }

    Items items_;
    FakeLauncher launcher_; // records a fallback that should not happen
    std::string log_;
    pid_t manager_ = 0;
};

TEST_F(OpenerReveal, OneRequestShowsEveryItemByItsFileUrl) {
    const std::string& dir = items_.dir();
    const auto working_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir + "/a b");
    const auto revealed = reveal(
        std::vector<std::string>{dir + "/link/\xc3\xa9\xc3\xa9n.txt", dir + "/x#y?/", "..", "."},
        Desktop::freedesktop);
    std::filesystem::current_path(working_dir);
    EXPECT_EQ(outcome(revealed), "revealed");
    // The call has been answered, so it is on record.
    EXPECT_EQ(shown(),
              (Calls{{"file://" + dir + "/a%20b/%C3%A9%C3%A9n.txt", "file://" + dir + "/x%23y%3F",
                      "file://" + dir, "file://" + dir + "/a%20b"}}));
    EXPECT_EQ(launcher_.calls(), Calls{});
}

TEST_F(OpenerReveal, AMissingPathRejectsWithTheSystemsTextAndShowsNothing) {
    const std::string& dir = items_.dir();
    EXPECT_EQ(outcome(reveal(std::vector<std::string>{dir + "/a b", dir + "/missing"},
                             Desktop::freedesktop)),
              "No such file or directory (os error 2)");
    EXPECT_EQ(outcome(reveal(std::vector<std::string>{dir + "/missing/"}, Desktop::freedesktop)),
              "No such file or directory (os error 2)");
    // A request made after them is the only one on record.
    EXPECT_EQ(outcome(reveal(std::vector<std::string>{dir}, Desktop::freedesktop)), "revealed");
    EXPECT_EQ(shown(), (Calls{{"file://" + dir}}));
    EXPECT_EQ(launcher_.calls(), Calls{});
}

} // namespace
