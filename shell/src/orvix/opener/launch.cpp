#include "orvix/opener/launch.hpp"

#include "orvix/opener/system_error.hpp"
#include "orvix/platform/system.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace orvix::opener {
namespace {

constexpr std::string_view kInAppBrowser = "inAppBrowser";
constexpr int kReport = STDERR_FILENO + 1; // where the report pipe waits for the exec

// After fork only async-signal-safe calls: this tells the parent why the program did not start.
void send_error(int report, int code) {
    if (write(report, &code, sizeof code) < 0) {
        // The parent then sees no report: nothing else can be done here.
    }
}

// Runs in the forked child and never returns. The child starts a session of its own and exits
// at once after forking the program, so the program is nobody's child here and no zombie is
// left; it can never regain a controlling terminal either, as it leads no session.
[[noreturn]] void become_program(char* const* argv, int report) {
    if (setsid() < 0) {
        send_error(report, errno);
        _exit(1);
    }
    const pid_t program = fork();
    if (program != 0) {
        if (program < 0) {
            send_error(report, errno);
        }
        _exit(0);
    }
    // What the shell's thread had blocked or ignored is no business of the program's.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) {
        sigaction(number, &fallback, nullptr);
    }
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) {
        send_error(report, errno);
        _exit(127);
    }
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) {
        close(null);
    }
    // The program gets the three standard streams and nothing else of the shell's (its random
    // source, the toolkit's connections, a pipe another thread has just made). The report
    // pipe stays until the exec closes it.
    if (report != kReport) {
        dup2(report, kReport);
        fcntl(kReport, F_SETFD, FD_CLOEXEC);
        report = kReport;
    }
    platform::close_descriptors_from(kReport + 1);
    execvp(argv[0], argv);
    send_error(report, errno);
    _exit(127);
}

} // namespace

bool names_program(const std::optional<std::string>& with) {
    return with && *with != kInAppBrowser;
}

std::vector<std::string> launch_command(std::string_view target,
                                        const std::optional<std::string>& with, Desktop desktop) {
    if (desktop == Desktop::apple) {
        std::vector<std::string> command{"/usr/bin/open", std::string(target)};
        if (names_program(with)) {
            command.insert(command.end(), {"-a", *with});
        }
        return command;
    }
    return {"xdg-open", std::string(target)};
}

Result<void> spawn_detached(std::span<const std::string> command) {
    if (command.empty()) {
        return fail("no program to start");
    }
    std::vector<char*> argv;
    for (const std::string& argument : command) {
        // The program would see the text cut at the NUL, which is not what was asked for.
        if (argument.find('\0') != std::string::npos) {
            return fail("an argument to start a program with contains a NUL byte");
        }
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // The program's exec closes the report pipe: an end of file without a code means it started.
    // Spawns are serialised until the fork, so no concurrent one hands this pipe to its program
    // before the pipe is marked close-on-exec.
    static std::mutex forking;
    std::unique_lock lock(forking);
    int report[2];
    if (pipe(report) != 0) {
        return fail(system_error_text(errno));
    }
    fcntl(report[0], F_SETFD, FD_CLOEXEC);
    fcntl(report[1], F_SETFD, FD_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        become_program(argv.data(), report[1]);
    }
    const int fork_error = errno;
    lock.unlock();
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return fail(system_error_text(fork_error));
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof code)) {
        return fail(system_error_text(code));
    }
    return {};
}

} // namespace orvix::opener
