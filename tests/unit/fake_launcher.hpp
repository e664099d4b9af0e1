#pragma once

// A stand-in for the desktop's default handler: a script named xdg-open in a temporary folder
// put first on PATH. Each call appends its argument count and then each argument on a line of
// its own to a log, and writes where its standard streams lead to another file. It can be told
// to linger after recording.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace orvix::testing {

class FakeLauncher {
  public:
    using Call = std::vector<std::string>;

    explicit FakeLauncher(int linger_seconds = 0) {
        char name[] = "/tmp/orvix-launcher-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        dir_ = std::filesystem::canonical(name).string();
        const std::string script = dir_ + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "printf '%s\\n' \"$#\" \"$@\" >> '" << log() << "'\n"
                              << "streams=$(for fd in 0 1 2; do printf 'fd%s=%s ' $fd"
                              << " $(readlink /proc/$$/fd/$fd); done)\n"
                              << "echo \"$streams\" > '" << dir_ << "/streams'\n"
                              << "sleep " << linger_seconds << "\n";
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        saved_path_ = path != nullptr ? path : "/usr/bin:/bin";
        setenv("PATH", (dir_ + ":" + saved_path_).c_str(), 1);
    }
    ~FakeLauncher() {
        setenv("PATH", saved_path_.c_str(), 1);
        // A call may still be writing its records (its streams come after its arguments):
        // the folder is removed once it is done.
        std::error_code failed;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::remove_all(dir_, failed);
            if (!failed) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    FakeLauncher(const FakeLauncher&) = delete;
    FakeLauncher& operator=(const FakeLauncher&) = delete;

    const std::string& dir() const { return dir_; }
    std::string log() const { return dir_ + "/calls"; }

    // The calls recorded so far, each as its arguments.
    std::vector<Call> calls() const {
        std::vector<Call> calls;
        std::ifstream in(log());
        for (std::string count; std::getline(in, count);) {
            Call call;
            std::string argument;
            for (int i = std::stoi(count); i > 0 && std::getline(in, argument); --i) {
                call.push_back(argument);
            }
            calls.push_back(std::move(call));
        }
        return calls;
    }

    // The calls once there are `count` of them, or what there is after about five seconds.
    std::vector<Call> wait_for_calls(std::size_t count) const {
        std::vector<Call> seen = calls();
        for (int attempt = 0; attempt < 250 && seen.size() < count; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = calls();
        }
        return seen;
    }

    // The standard streams of the last call, once it has recorded them: "fd0=<file> ...".
    std::string streams() const {
        std::string text;
        for (int attempt = 0; attempt < 250 && text.find("fd2=") == std::string::npos; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::ifstream in(dir_ + "/streams");
            std::getline(in, text);
        }
        return text;
    }

  private:
    std::string dir_;
    std::string saved_path_;
};

} // namespace orvix::testing
