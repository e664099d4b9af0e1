// Starts a program that shows a page with a number in its middle, and measures it from outside:
// the time from process start to the first frame whose centre holds the number's strokes, then,
// once the page has settled, the proportional set size of the whole process tree (the program
// and the engine's or browser's processes) and its resident pages, each counted once. With --check
// it then saves a screenshot of the window and counts the frames of the number's entry animation
// after a click. Ends the tree before it returns. The program's own output is discarded.
//
// Usage: bench_launch [--check <file.ppm>] <settle ms> <program> [arguments...]
// Prints one line:
//   <ms to first number> <PSS of the tree in KiB> <processes in the tree> <changes after click>
//   <resident pages of the tree, each counted once, in KiB>
// (changes after click are 0 without --check).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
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
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr auto kGiveUp = std::chrono::seconds(60);
// Well beyond the page's entry animation (0.35 s).
constexpr auto kAnimation = std::chrono::milliseconds(1000);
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
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

// The managed window that the process says is its own.
std::optional<Window> window_of(Display* display, pid_t pid) {
    for (unsigned long window :
         property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto owner = property(display, window, "_NET_WM_PID", XA_CARDINAL);
        if (!owner.empty() && owner.front() == static_cast<unsigned long>(pid)) {
            return window;
        }
    }
    return std::nullopt;
}

// The middle of the window (half its width, two fifths of its height), every other pixel of every
// other row: enough for strokes of the number's size, at a quarter of the work. Empty while the
// window is not viewable.
std::vector<std::uint32_t> centre(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.width < 8 || attributes.height < 8) {
        return {};
    }
    const int width = attributes.width / 2, height = attributes.height * 2 / 5;
    XImage* image =
        XGetImage(display, window, attributes.width / 4, attributes.height * 3 / 10,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    if (image->bits_per_pixel != 32) {
        fail("the display must have 32 bits per pixel (Xvfb -screen 0 WxHx24)");
    }
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            std::uint32_t value;
            std::memcpy(&value, image->data + y * image->bytes_per_line + x * 4, sizeof value);
            pixels.push_back(value);
        }
    }
    XDestroyImage(image);
    return pixels;
}

// Whether enough of the centre's pixels are far from the colour of its corner: the page's number,
// whatever its value.
bool shows_number(const std::vector<std::uint32_t>& pixels) {
    if (pixels.empty()) {
        return false;
    }
    const std::uint32_t background = pixels.front();
    long ink = 0;
    for (const std::uint32_t value : pixels) {
        for (int shift : {0, 8, 16}) {
            const int channel = static_cast<int>((value >> shift) & 0xff);
            if (std::abs(channel - static_cast<int>((background >> shift) & 0xff)) > kInk) {
                ++ink;
                break;
            }
        }
    }
    return ink >= kInkPixels;
}

// The whole window as a binary PPM file, for comparing two runs pixel by pixel.
void save_window(Display* display, Window window, const char* path) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fail("the window went away before its screenshot");
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        fail("cannot read the window for its screenshot");
    }
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << attributes.width << ' ' << attributes.height << "\n255\n";
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long value = XGetPixel(image, x, y);
            const char rgb[] = {static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                                static_cast<char>(value)};
            file.write(rgb, sizeof rgb);
        }
    }
    XDestroyImage(image);
    if (!file.flush()) {
        fail(std::string("cannot write ") + path);
    }
}

// Clicks the middle of the window, which makes the page show a number again with its entry
// animation, and counts how often the centre changes in the next second: a run of frames when
// the animation plays, one change or none when the number just appears (a page whose random
// source is fixed shows the same number again).
int changes_after_click(Display* display, Window window) {
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window ignored = None;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                               attributes.height / 2, &x, &y, &ignored)) {
        fail("the window went away before the click");
    }
    std::vector<std::uint32_t> last = centre(display, window);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    int changes = 0;
    for (const Clock::time_point clicked = Clock::now(); Clock::now() - clicked < kAnimation;) {
        std::this_thread::sleep_for(kPoll);
        std::vector<std::uint32_t> now = centre(display, window);
        if (now != last) {
            ++changes;
            last = std::move(now);
        }
    }
    return changes;
}

// A file of /proc, whole; empty when its process has gone meanwhile (reading it then fails,
// which a stream would turn into an exception).
std::string proc_file(const std::string& path) {
    std::string text;
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0) {
        return text;
    }
    char buffer[1 << 14];
    ssize_t bytes = 0;
    while ((bytes = read(file, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(bytes));
    }
    close(file);
    return bytes < 0 ? std::string() : text;
}

// Parent of every process, read from /proc/<pid>/stat (the name may hold spaces and brackets).
std::multimap<pid_t, pid_t> children_by_parent() {
    std::multimap<pid_t, pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        fail("cannot read /proc");
    }
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0) {
            continue;
        }
        const std::string text = proc_file("/proc/" + std::string(entry->d_name) + "/stat");
        const std::size_t name_end = text.rfind(')');
        if (name_end == std::string::npos) {
            continue;
        }
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + name_end + 1, " %c %d", &state, &parent) == 2) {
            children.emplace(parent, static_cast<pid_t>(pid));
        }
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
        for (auto it = first; it != last; ++it) {
            tree.push_back(it->second);
        }
    }
    return tree;
}

long pss_kib(pid_t pid) {
    std::istringstream rollup(proc_file("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    std::string line;
    while (std::getline(rollup, line)) {
        long value = 0;
        if (std::sscanf(line.c_str(), "Pss: %ld", &value) == 1) {
            return value;
        }
    }
    return 0;
}

// Adds the physical pages that a process has resident, read from its page map (frame numbers
// need root), for the mappings that hold any.
void add_resident_frames(pid_t pid, std::unordered_set<std::uint64_t>& frames) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::istringstream smaps(proc_file(proc + "/smaps"));
    const int pagemap = open((proc + "/pagemap").c_str(), O_RDONLY);
    if (pagemap < 0) {
        return;
    }
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    std::string line;
    std::uint64_t begin = 0, end = 0;
    while (std::getline(smaps, line)) {
        long rss = 0;
        if (std::sscanf(line.c_str(), "%" SCNx64 "-%" SCNx64, &begin, &end) == 2 ||
            std::sscanf(line.c_str(), "Rss: %ld", &rss) != 1 || rss == 0) {
            continue;
        }
        std::vector<std::uint64_t> entries((end - begin) / page);
        const ssize_t bytes = pread(pagemap, entries.data(), entries.size() * sizeof(std::uint64_t),
                                    static_cast<off_t>(begin / page * sizeof(std::uint64_t)));
        constexpr std::uint64_t present = 1ULL << 63, frame = (1ULL << 55) - 1;
        for (std::size_t i = 0; i < static_cast<std::size_t>(std::max<ssize_t>(bytes, 0)) / 8;
             ++i) {
            if ((entries[i] & present) != 0) {
                frames.insert(entries[i] & frame);
            }
        }
    }
    close(pagemap);
}

// Kills what this probe started, down to the engine's processes, which become this process's
// children when their parent dies (it is their subreaper), and reaps them.
void end_tree(pid_t child) {
    for (pid_t pid : tree_of(child)) {
        kill(pid, SIGKILL);
    }
    for (;;) {
        const std::vector<pid_t> left = tree_of(getpid());
        for (std::size_t i = 1; i < left.size(); ++i) {
            kill(left[i], SIGKILL);
        }
        if (waitpid(-1, nullptr, 0) < 0 && errno == ECHILD) {
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* screenshot = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--check") == 0) {
        screenshot = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        fail("usage: bench_launch [--check <file.ppm>] <settle ms> <program> [arguments...]");
    }
    const auto settle = std::chrono::milliseconds(std::atol(argv[1]));
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        fail("cannot become the subreaper of the program's processes");
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fail("no display");
    }
    XSetErrorHandler(ignore_x_error);

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    // The program's output would mix with this probe's line and messages (a browser logs freely).
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&child, argv[2], &quiet, nullptr, argv + 2, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        fail(std::string("cannot start ") + argv[2]);
    }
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
        if (!window) {
            window = window_of(display, child);
        }
        if (window && shows_number(centre(display, *window))) {
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    const Clock::time_point first_number = Clock::now();
    const double first_number_ms =
        std::chrono::duration<double, std::milli>(first_number - start).count();

    std::this_thread::sleep_until(first_number + settle);
    // A helper that the program detaches with a double fork (a crash reporter, say) comes back to
    // this probe, its subreaper: every descendant of the probe belongs to the program.
    const std::vector<pid_t> tree = tree_of(getpid());
    // PSS divides a page among all the processes of the machine that map it: it drops when another
    // program maps the same libraries. The tree's resident pages, each counted once, do not.
    long pss = 0;
    std::unordered_set<std::uint64_t> frames;
    for (std::size_t i = 1; i < tree.size(); ++i) {
        pss += pss_kib(tree[i]);
        add_resident_frames(tree[i], frames);
    }
    // The kernel shows frame numbers to root only: 0 then means unknown.
    const long resident =
        geteuid() == 0 ? static_cast<long>(frames.size()) * sysconf(_SC_PAGESIZE) / 1024 : 0;
    int changes = 0;
    if (screenshot != nullptr) {
        save_window(display, *window, screenshot);
        changes = changes_after_click(display, *window);
    }
    end_tree(child);
    XCloseDisplay(display);
    std::printf("%.1f %ld %zu %d %ld\n", first_number_ms, pss, tree.size() - 1, changes, resident);
    return 0;
}
