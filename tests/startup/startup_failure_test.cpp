/*
 * Runs the failing app as a child process for each row of a table, captures its two output streams
 * through pipes, and compares the exit code and both streams with what the row expects. The row's
 * name becomes the child's argument, and the Outcome that comes back is held against the row's
 * pattern. Both pipes are read to their end before the child is waited for.
 */
#include <gtest/gtest.h>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Outcome {
    // Stays -1 when the pipes or the spawn fail, so the comparison with 101 fails as well.
    int status = -1;
    std::string out;
    std::string err;
};

// Takes over fd and closes it. The loop ends on 0 (every write end is closed) or on -1 (a read
// error).
std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

Outcome run_failing_app(const char* what) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    char* argv[] = {const_cast<char*>(FAILING_APP), const_cast<char*>(what), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, FAILING_APP, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write ends first: while one is open, read_all would never see
    // end of file and would hang.
    close(out[1]);
    close(err[1]);
    Outcome outcome;
    if (rc != 0) {
        return outcome;
    }
    // Neither stream is large; reading one after the other cannot block the child.
    outcome.err = read_all(err[0]);
    outcome.out = read_all(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit code is kept as it is and a death by signal becomes negative, so SIGABRT (6) gives
    // -6.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return outcome;
}

TEST(StartupFailure, EachFailureReportsItsMessageAndExits101) {
    struct Case {
        const char* what;
        const char* stderr_pattern; // the whole of standard error
    };
    // Line and column are left open as \d+, so edits to the library's sources don't break the
    // patterns; the file, the thread name and the message are fixed.
    const Case cases[] = {
        {"thread", "thread 'main' panicked at shell/src/orvix/application/app\\.cpp:\\d+:\\d+:\n"
                   "unable to create thread with 8MiB stack: Resource temporarily unavailable "
                   "\\(os error 11\\)\n"},
        {"context", "thread 'generated orvix context creation' panicked at "
                    "shell/src/orvix/config/config\\.cpp:\\d+:\\d+:\n"
                    "called `Result::unwrap\\(\\)` on an `Err` value: [^\n]*\n"
                    "the generated Orvix `Context` panicked during creation\n"},
        // An exception from the routine is that thread's failure, not an abort.
        {"throw", "thread 'generated orvix context creation' panicked at "
                  "shell/src/orvix/application/app\\.cpp:\\d+:\\d+:\n"
                  "the context routine threw on purpose\n"
                  "the generated Orvix `Context` panicked during creation\n"},
        {"service", "thread 'main' panicked at shell/src/orvix/opener/settings\\.cpp:\\d+:\\d+:\n"
                    "error while running orvix application: "
                    "PluginInitialization\\(\"opener\", "
                    "\"the opener's configuration is not valid JSON\"\\)\n"},
        {"window", "thread 'main' panicked at shell/src/orvix/application/shell\\.cpp:\\d+:\\d+:\n"
                   "Failed to setup app: a window with label `main` already exists\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run_failing_app(c.what);
        EXPECT_EQ(outcome.status, 101);
        EXPECT_TRUE(std::regex_match(outcome.err, std::regex(c.stderr_pattern))) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

} // namespace
