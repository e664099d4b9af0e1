// A virtual pointer on a Wayland compositor's seat, driven by lines on standard input, for
// the end-to-end tests: the compositor takes its motion and buttons as a real mouse's.
//
//   virtual_pointer <width> <height>      the size of the output layout, in pixels
//
// Each line holds commands separated by ';':
//   move X Y           the pointer to X, Y on the layout
//   down BUTTON        press (left, right, middle, side, extra, or an evdev code)
//   up BUTTON          release
//   sleep MS           wait
// Once the compositor has taken a line, "ok" is written on standard output; a line it
// cannot read ends the program with status 1 and a message on standard error.
//
// The compositor's virtual-pointer protocol ships no description with the system, so its
// two interfaces are declared here by hand, the requests in the protocol's order.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <wayland-client.h>

namespace {

extern const wl_interface virtual_pointer_interface;

const wl_interface* no_types[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* create_types[] = {&wl_seat_interface, &virtual_pointer_interface};

const wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", create_types},
    {"destroy", "", no_types},
};
const wl_interface manager_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0, nullptr};

enum PointerRequest : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4, kDestroy = 8 };
const wl_message pointer_requests[] = {
    {"motion", "uff", no_types},   {"motion_absolute", "uuuuu", no_types},
    {"button", "uuu", no_types},   {"axis", "uuf", no_types},
    {"frame", "", no_types},       {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types}, {"axis_discrete", "uufi", no_types},
    {"destroy", "", no_types},
};
const wl_interface virtual_pointer_interface = {"zwlr_virtual_pointer_v1", 1, 9,
                                                pointer_requests,          0, nullptr};

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr) {
        globals.seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, manager_interface.name) == 0) {
        globals.manager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &manager_interface, 1));
    }
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

uint32_t now_ms() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::optional<uint32_t> button_code(const std::string& name) {
    if (name == "left") {
        return BTN_LEFT;
    }
    if (name == "right") {
        return BTN_RIGHT;
    }
    if (name == "middle") {
        return BTN_MIDDLE;
    }
    if (name == "side") {
        return BTN_SIDE;
    }
    if (name == "extra") {
        return BTN_EXTRA;
    }
    try {
        return static_cast<uint32_t>(std::stoul(name, nullptr, 0));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

class Pointer {
  public:
    Pointer(wl_proxy* manager, wl_seat* seat, uint32_t width, uint32_t height)
        : width_(width), height_(height) {
        proxy_ = wl_proxy_marshal_flags(manager, 0, &virtual_pointer_interface,
                                        wl_proxy_get_version(manager), 0, seat, nullptr);
    }
    ~Pointer() {
        wl_proxy_marshal_flags(proxy_, kDestroy, nullptr, wl_proxy_get_version(proxy_),
                               WL_MARSHAL_FLAG_DESTROY);
    }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    void move(uint32_t x, uint32_t y) {
        wl_proxy_marshal_flags(proxy_, kMotionAbsolute, nullptr, wl_proxy_get_version(proxy_), 0,
                               now_ms(), x, y, width_, height_);
        frame();
    }
    void button(uint32_t code, bool pressed) {
        wl_proxy_marshal_flags(proxy_, kButton, nullptr, wl_proxy_get_version(proxy_), 0, now_ms(),
                               code, pressed ? 1u : 0u);
        frame();
    }

  private:
    void frame() {
        wl_proxy_marshal_flags(proxy_, kFrame, nullptr, wl_proxy_get_version(proxy_), 0);
    }

    wl_proxy* proxy_;
    uint32_t width_, height_;
};

// Runs one command; false when it cannot be read.
bool run(Pointer& pointer, wl_display* display, const std::string& command) {
    std::istringstream in(command);
    std::string verb;
    if (!(in >> verb)) {
        return true; // an empty command
    }
    if (verb == "move") {
        long x = -1, y = -1;
        if (!(in >> x >> y) || x < 0 || y < 0) {
            return false;
        }
        pointer.move(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    } else if (verb == "down" || verb == "up") {
        std::string name;
        const auto code = (in >> name) ? button_code(name) : std::nullopt;
        if (!code) {
            return false;
        }
        pointer.button(*code, verb == "down");
    } else if (verb == "sleep") {
        long ms = -1;
        if (!(in >> ms) || ms < 0) {
            return false;
        }
        // What was asked before the pause reaches the compositor before it.
        wl_display_flush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else {
        return false;
    }
    std::string rest;
    return !(in >> rest);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: virtual_pointer <layout width> <layout height>\n";
        return 2;
    }
    const auto width = static_cast<uint32_t>(std::stoul(argv[1]));
    const auto height = static_cast<uint32_t>(std::stoul(argv[2]));
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::cerr << "virtual_pointer: no Wayland display\n";
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    const wl_registry_listener listener = {on_global, on_global_remove};
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.manager == nullptr) {
        std::cerr << "virtual_pointer: the compositor offers no seat or no virtual pointer\n";
        return 1;
    }
    int status = 0;
    {
        Pointer pointer(globals.manager, globals.seat, width, height);
        wl_display_roundtrip(display);
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream commands(line);
            std::string command;
            bool read = true;
            while (read && std::getline(commands, command, ';')) {
                read = run(pointer, display, command);
            }
            if (!read) {
                std::cerr << "virtual_pointer: cannot read '" << line << "'\n";
                status = 1;
                break;
            }
            if (wl_display_roundtrip(display) < 0) {
                std::cerr << "virtual_pointer: the compositor went away\n";
                status = 1;
                break;
            }
            std::cout << "ok" << std::endl;
        }
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
