// Starts a program that shows a page with a number in its middle, and measures it from outside:
// the time from process start to the first frame whose centre holds the number's strokes, then,
// once the page has settled, the proportional set size of the whole process tree (the program
// and the engine's processes). Ends the tree before it returns.
//
// Usage: bench_launch <settle ms> <program> [arguments...]
// Prints one line: <ms to first number> <PSS of the tree in KiB> <processes in the tree>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr auto kGiveUp = std::chrono::seconds(60);
// A channel this far from the background belongs to a glyph, not to anti-aliasing noise.
constexpr int kInk = 96;
// A digit at the page's size covers thousands of the sampled pixels; a hundred is enough to tell
// it from an empty or flat frame.
constexpr long kInkPixels = 100;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "bench_launch: %s\n", message.c_str());
    std::exit(1);
}

// Windows come and go while we look at them; a request on one that has gone just fails.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

std::vector<unsigned long> property(Display* display, Window window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                           &actual, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

// The managed window that the process says is its own.
std::optional<Window> window_of(Display* display, pid_t pid) {
    for (unsigned long window :
         property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto owner = property(display, window, "_NET_WM_PID", XA_CARDINAL);
        if (!owner.empty() && owner.front() == static_cast<unsigned long>(pid))
            return window;
    }
    return std::nullopt;
}

// Whether the middle of the window (half its width, two fifths of its height) holds enough
// pixels far from the colour of that area's corner: the page's number, whatever its value. Every
// other pixel of every other row is enough for strokes of that size, at a quarter of the work.
bool shows_number(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.width < 8 || attributes.height < 8)
        return false;
    const int width = attributes.width / 2, height = attributes.height * 2 / 5;
    XImage* image =
        XGetImage(display, window, attributes.width / 4, attributes.height * 3 / 10,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    if (image->bits_per_pixel != 32)
        fail("the display must have 32 bits per pixel (Xvfb -screen 0 WxHx24)");
    auto pixel = [&](int x, int y) {
        std::uint32_t value;
        std::memcpy(&value, image->data + y * image->bytes_per_line + x * 4, sizeof value);
        return value;
    };
    const std::uint32_t background = pixel(0, 0);
    long ink = 0;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            const std::uint32_t value = pixel(x, y);
            for (int shift : {0, 8, 16}) {
                const int channel = static_cast<int>((value >> shift) & 0xff);
                if (std::abs(channel - static_cast<int>((background >> shift) & 0xff)) > kInk) {
                    ++ink;
                    break;
                }
            }
        }
    XDestroyImage(image);
    return ink >= kInkPixels;
}

// Parent of every process, read from /proc/<pid>/stat (the name may hold spaces and brackets).
std::multimap<pid_t, pid_t> children_by_parent() {
    std::multimap<pid_t, pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        fail("cannot read /proc");
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t name_end = text.rfind(')');
        if (name_end == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + name_end + 1, " %c %d", &state, &parent) == 2)
            children.emplace(parent, static_cast<pid_t>(pid));
    }
    closedir(proc);
    return children;
}

// The process and all its descendants.
std::vector<pid_t> tree_of(pid_t root) {
    const auto children = children_by_parent();
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

long pss_kib(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string field;
    long value = 0;
    while (rollup >> field) {
        if (field == "Pss:" && rollup >> value)
            return value;
        rollup.ignore(1 << 12, '\n');
    }
    return 0;
}

// Kills what this probe started, down to the engine's processes, which become this process's
// children when their parent dies (it is their subreaper), and reaps them.
void end_tree(pid_t child) {
    for (pid_t pid : tree_of(child))
        kill(pid, SIGKILL);
    for (;;) {
        const std::vector<pid_t> left = tree_of(getpid());
        for (std::size_t i = 1; i < left.size(); ++i)
            kill(left[i], SIGKILL);
        if (waitpid(-1, nullptr, 0) < 0 && errno == ECHILD)
            return;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        fail("usage: bench_launch <settle ms> <program> [arguments...]");
    const auto settle = std::chrono::milliseconds(std::atol(argv[1]));
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        fail("cannot become the subreaper of the program's processes");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        fail("no display");
    XSetErrorHandler(ignore_x_error);

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    // The program's standard output would mix with this probe's line.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&child, argv[2], &quiet, nullptr, argv + 2, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        fail(std::string("cannot start ") + argv[2]);
    std::optional<Window> window;
    for (;;) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            end_tree(child);
            fail(std::string(argv[2]) + " ended before it showed a number");
        }
        if (Clock::now() - start > kGiveUp) {
            end_tree(child);
            fail(std::string(argv[2]) + " showed no number within a minute");
        }
        if (!window)
            window = window_of(display, child);
        if (window && shows_number(display, *window))
            break;
        std::this_thread::sleep_for(kPoll);
    }
    const double first_number_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    std::this_thread::sleep_for(settle);
    const std::vector<pid_t> tree = tree_of(child);
    long pss = 0;
    for (pid_t pid : tree)
        pss += pss_kib(pid);
    end_tree(child);
    XCloseDisplay(display);
    std::printf("%.1f %ld %zu\n", first_number_ms, pss, tree.size());
    return 0;
}
