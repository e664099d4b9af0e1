#include "orvix/platform/gtk/launch_announcement.hpp"

#include "orvix/platform/linux/owned.hpp"
#include "orvix/platform/system.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <wayland-client.h>

namespace orvix::platform::gtk {
namespace {

using linux_desktop::Owned;

// GNOME's private shell interface ships no description with the system: its requests are
// declared here in the protocol's order, up to the one used (notify_launch, version 3).
constexpr std::uint32_t kNotifyLaunch = 3;
constexpr std::uint32_t kNotifyLaunchVersion = 3;
// No request used takes an object or makes one, so none needs its argument types.
const wl_interface* kNoTypes[] = {nullptr, nullptr};
const wl_message kShellRequests[] = {
    {"get_gtk_surface", "no", kNoTypes},
    {"set_startup_id", "?s", kNoTypes},
    {"system_bell", "?o", kNoTypes},
    {"notify_launch", "3s", kNoTypes},
};
const wl_message kShellEvents[] = {{"capabilities", "u", kNoTypes}};
const wl_interface kShellInterface = {"gtk_shell1", kNotifyLaunchVersion, 4, kShellRequests, 1,
                                      kShellEvents};

struct Found {
    wl_proxy* shell = nullptr;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
    auto& found = *static_cast<Found*>(data);
    if (found.shell == nullptr && std::strcmp(interface, kShellInterface.name) == 0 &&
        version >= kNotifyLaunchVersion) {
        found.shell = static_cast<wl_proxy*>(
            wl_registry_bind(registry, name, &kShellInterface, kNotifyLaunchVersion));
    }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kListener = {on_global, on_global_remove};

// The app's identifier and 128 random bits: no other launch's id.
std::optional<std::string> fresh_id(const std::string& identifier) {
    std::array<std::uint8_t, 16> bits{};
    if (!random_bytes(bits)) {
        return std::nullopt;
    }
    std::string id = identifier + "-";
    constexpr const char* kDigits = "0123456789abcdef";
    for (const std::uint8_t bit : bits) {
        id += kDigits[bit >> 4];
        id += kDigits[bit & 0xF];
    }
    return id;
}

} // namespace

std::optional<std::string> announce_launch(const std::string& identifier) {
    const Owned<wl_display, wl_display_disconnect> display(wl_display_connect(nullptr));
    if (!display) {
        return std::nullopt;
    }
    const Owned<wl_registry, wl_registry_destroy> registry(wl_display_get_registry(display.get()));
    Found found;
    wl_registry_add_listener(registry.get(), &kListener, &found);
    if (wl_display_roundtrip(display.get()) < 0 || found.shell == nullptr) {
        if (found.shell != nullptr) {
            wl_proxy_destroy(found.shell);
        }
        return std::nullopt;
    }
    const Owned<wl_proxy, wl_proxy_destroy> shell(found.shell);
    auto id = fresh_id(identifier);
    if (!id) {
        return std::nullopt;
    }
    wl_proxy_marshal_flags(shell.get(), kNotifyLaunch, nullptr, kNotifyLaunchVersion, 0,
                           id->c_str());
    // Once the compositor has answered, it has the notice: the running instance may use the id.
    if (wl_display_roundtrip(display.get()) < 0) {
        return std::nullopt;
    }
    return id;
}

} // namespace orvix::platform::gtk
