// The opener's launcher for real, with a fake default handler on PATH: what the program gets,
// how it is started, what the caller waits for, and what bad input comes to.

#include "fake_launcher.hpp"
#include "orvix/opener/launch.hpp"
#include "orvix/opener/open.hpp"
#include "orvix/opener/reveal.hpp"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

using namespace orvix::opener;
using orvix::testing::FakeLauncher;
using namespace std::string_literals;

// The processes whose parent is this one, as "pid state".
std::vector<std::string> children() {
    std::vector<std::string> found;
    const std::string me = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) {
            continue;
        }
        // pid (name) state ppid ...: the name may hold spaces and parentheses.
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == me) {
            found.push_back(entry.path().filename().string() + " " + state);
        }
    }
    return found;
}

std::string open_default(const std::string& target) {
    const auto started = spawn_detached(launch_command(target, {}, Desktop::freedesktop));
    return started ? "started" : started.error().message;
}

TEST(OpenerLaunch, TheTargetArrivesAsOneUninterpretedArgument) {
    FakeLauncher launcher;
    const std::string trap = launcher.dir() + "/interpreted";
    const std::string url = "https://example.com/a b?q=\"double\"&r='single';x=$(touch " + trap +
                            ")&y=`touch " + trap + "`|tee " + trap + " > " + trap + " *";
    ASSERT_EQ(open_default(url), "started");
    EXPECT_EQ(launcher.wait_for_calls(1), std::vector<FakeLauncher::Call>{{url}});
    EXPECT_FALSE(std::filesystem::exists(trap));
}

TEST(OpenerLaunch, ReturnsAtOnceAndLeavesTheProgramNoChildOfOurs) {
    FakeLauncher launcher(5);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(open_default("https://example.com/"), "started");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    ASSERT_EQ(launcher.wait_for_calls(1).size(), 1u);
    // The program still sleeps: neither it nor the process between is our child, zombie or not.
    EXPECT_EQ(children(), std::vector<std::string>{});
}

// The fields of a process's status file, once the file is complete.
std::map<std::string, std::string> status_fields(const std::string& file) {
    std::map<std::string, std::string> fields;
    for (int attempt = 0; attempt < 250 && !fields.contains("voluntary_ctxt_switches"); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(file);
        fields.clear();
        for (std::string key, value; std::getline(in, key, ':') && std::getline(in, value);) {
            const std::size_t start = value.find_first_not_of(" \t");
            fields[key] = start == std::string::npos ? "" : value.substr(start);
        }
    }
    return fields;
}

TEST(OpenerLaunch, TheProgramStartsInASessionOfItsOwnWithNothingInherited) {
    FakeLauncher launcher;
    const std::string status = launcher.dir() + "/status";
    // What a worker thread of the shell might have blocked or ignored.
    sigset_t blocked, saved;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &saved);
    const auto saved_pipe = signal(SIGPIPE, SIG_IGN);
    // A shell would clear its signal mask: cp keeps what it was started with.
    const auto copied = spawn_detached(std::vector<std::string>{"cp", "/proc/self/status", status});
    const std::string launched = open_default("https://example.com/");
    signal(SIGPIPE, saved_pipe);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    ASSERT_TRUE(copied) << copied.error().message;
    ASSERT_EQ(launched, "started");

    auto fields = status_fields(status);
    ASSERT_TRUE(fields.contains("NSsid") && fields.contains("NSpgid")) << "no status from cp";
    EXPECT_EQ(fields["SigBlk"], "0000000000000000");
    EXPECT_EQ(fields["SigIgn"], "0000000000000000");
    EXPECT_NE(fields["NSsid"], std::to_string(getsid(0)));
    EXPECT_NE(fields["NSpgid"], std::to_string(getpgrp()));
    EXPECT_NE(fields["NSsid"], fields["Pid"]) << "a session leader could gain a terminal";
    EXPECT_EQ(launcher.streams(), "fd0=/dev/null fd1=/dev/null fd2=/dev/null ");
}

// The descriptors the lister wrote to `file` (it writes the list whole), once it has; empty
// after five seconds without.
std::string listed_descriptors(const std::string& file) {
    std::string descriptors;
    for (int attempt = 0; attempt < 250 && descriptors.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(file);
        descriptors.assign(std::istreambuf_iterator<char>(in), {});
    }
    return descriptors;
}

TEST(OpenerLaunch, TheProgramInheritsNoDescriptorButItsStandardStreams) {
    FakeLauncher launcher;
    const std::string listed = launcher.dir() + "/descriptors";
    // What the shell holds open without close-on-exec: a device, and a pipe marked only after
    // it was made (as another thread may be doing at the moment of the fork).
    const int device = open("/dev/urandom", O_RDONLY);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const int high = dup2(device, 300);
    const auto started = spawn_detached(std::vector<std::string>{FD_LISTER, listed});
    for (const int descriptor : {device, pipe_ends[0], pipe_ends[1], high}) {
        close(descriptor);
    }
    ASSERT_TRUE(started) << started.error().message;
    EXPECT_EQ(listed_descriptors(listed), "0\n1\n2\n");
}

// On Linux a named program is an installed desktop application (here one of the user's, whose
// program is the fake launcher), named by its desktop-file id or its name; an executable on
// PATH is no application.
TEST(OpenerLaunch, WithNamesAnInstalledDesktopApplication) {
    FakeLauncher launcher;
    const std::string data = launcher.dir() + "/data";
    std::filesystem::create_directories(data + "/applications");
    std::ofstream(data + "/applications/orvix-test-viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Orvix Test Viewer\nExec=" << launcher.dir()
        << "/xdg-open %u\n";
    // And one that lists the descriptors it was started with.
    const std::string listed = launcher.dir() + "/descriptors";
    std::ofstream(data + "/applications/orvix-test-lister.desktop")
        << "[Desktop Entry]\nType=Application\nName=Orvix Test Lister\nExec=" << FD_LISTER << " "
        << listed << "\n";
    // Read once, on the first lookup: this test's process makes none before.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const OpenerScope scope{{{"https://*", true}}, {}, {}, {}};
    const std::string url = "https://example.com/a b";
    struct Case {
        std::string with;
        std::string expected;
    };
    const Case cases[] = {
        {"orvix-test-viewer", "started"},
        {"orvix-test-viewer.desktop", "started"},
        {"Orvix Test Viewer", "started"},
        {"sh", "unknown program sh"},
        {"xdg-open", "unknown program xdg-open"},
        {launcher.dir() + "/xdg-open", "unknown program " + launcher.dir() + "/xdg-open"},
        {"orvix-test", "unknown program orvix-test"},
    };
    std::size_t started = 0;
    for (const Case& c : cases) {
        const auto opened = open_url(scope, url, c.with, Desktop::freedesktop);
        EXPECT_EQ(opened ? "started" : opened.error().message, c.expected) << c.with;
        started += opened ? 1 : 0;
        // One at a time: each call's record is whole before the next starts.
        EXPECT_EQ(launcher.wait_for_calls(started).size(), started) << c.with;
    }
    EXPECT_EQ(launcher.calls(), std::vector<FakeLauncher::Call>(3, {url}));
    EXPECT_EQ(launcher.streams(), "fd0=/dev/null fd1=/dev/null fd2=/dev/null ");

    // An application inherits no descriptor of the shell's but its three streams either.
    const int device = open("/dev/urandom", O_RDONLY);
    const auto opened = open_url(scope, url, "orvix-test-lister", Desktop::freedesktop);
    close(device);
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(listed_descriptors(listed), "0\n1\n2\n");
    unsetenv("XDG_DATA_HOME");
}

TEST(OpenerLaunch, AFailureToStartIsTheSystemErrorsText) {
    FakeLauncher launcher;
    const std::string not_executable = launcher.dir() + "/plain-file";
    std::ofstream(not_executable) << "#!/bin/sh\n";
    struct Case {
        std::vector<std::string> command;
        std::string expected;
    };
    const Case cases[] = {
        {{"orvix-no-such-program", "x"}, "No such file or directory (os error 2)"},
        {{launcher.dir() + "/missing", "x"}, "No such file or directory (os error 2)"},
        {{not_executable, "x"}, "Permission denied (os error 13)"},
        {{launcher.dir(), "x"}, "Permission denied (os error 13)"},
        {{"xdg-open", "https://a.example/\0b"s},
         "an argument to start a program with contains a NUL byte"},
        // Longer than the system takes for one argument.
        {{"xdg-open", "https://a.example/" + std::string(200'000, 'a')},
         "Argument list too long (os error 7)"},
    };
    for (const Case& c : cases) {
        const auto started = spawn_detached(c.command);
        EXPECT_EQ(started ? "started" : started.error().message, c.expected) << c.command[0];
    }
    EXPECT_EQ(launcher.calls(), std::vector<FakeLauncher::Call>{});
}

TEST(OpenerLaunch, BadPathsAreAnsweredWithErrorsAndStartNothing) {
    FakeLauncher launcher;
    const std::string dir = launcher.dir();
    std::ofstream(dir + "/inside.txt") << "x";
    const OpenerScope scope{{}, {}, {{dir + "/*", true}}, {}};
    const auto working_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    struct Case {
        std::string path;
        std::string open_path;             // what open_path answers
        std::optional<std::string> reveal; // what reveal answers, when it fails
    };
    const Case cases[] = {
        {dir + "/inside.txt\0/../../etc/passwd"s, "path contains a NUL byte",
         "path contains a NUL byte"},
        {dir + "/" + std::string(5000, 'a'), "File name too long (os error 36)",
         "File name too long (os error 36)"},
        // Resolved from the working directory before the scope sees it.
        {"../../../../../../../../etc/passwd",
         "Not allowed to open path ../../../../../../../../etc/passwd",
         {}},
        {"../no-such-folder/../inside.txt",
         "Not allowed to open path ../no-such-folder/../inside.txt",
         "No such file or directory (os error 2)"},
        {"", "Not allowed to open path ", "No such file or directory (os error 2)"},
    };
    for (const Case& c : cases) {
        const auto opened = open_path(scope, c.path, {}, Desktop::freedesktop, true);
        EXPECT_EQ(opened ? "started" : opened.error().message, c.open_path) << c.path;
        if (c.reveal) {
            // The first path is fine: the bad one still ends the command before any request.
            const auto revealed =
                reveal(std::vector<std::string>{dir + "/inside.txt", c.path}, Desktop::freedesktop);
            EXPECT_EQ(revealed ? "revealed" : revealed.error().message, *c.reveal) << c.path;
        }
    }
    std::filesystem::current_path(working_dir);
    // The one admitted path shows that opening works here at all.
    const auto opened = open_path(scope, dir + "/inside.txt", {}, Desktop::freedesktop, true);
    EXPECT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(launcher.wait_for_calls(1), std::vector<FakeLauncher::Call>{{dir + "/inside.txt"}});
}

} // namespace
