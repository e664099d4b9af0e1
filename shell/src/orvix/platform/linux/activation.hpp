#pragma once

// The decisions of the single-instance handshake on the session bus, apart from the bus: what
// a launch does with the bus's answer, where the app's object lives, and the activation data a
// later launch hands to the running one (freedesktop's org.freedesktop.Application).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvix::platform::linux_desktop {

enum class LaunchStep {
    run_alone,   // no bus, or a name the bus would not give: the app runs as it would without one
    run_first,   // the name is this launch's: it runs, and shows its window when asked
    ask_running, // another instance holds the name: ask it to show its window
};

// `reply` is the bus's answer to RequestName with DO_NOT_QUEUE, none when the request failed.
LaunchStep launch_step(std::optional<std::uint32_t> reply);

// The path of the application object of a bus name: "com.you.kavo" → "/com/you/kavo", a
// hyphen becoming an underscore.
std::string application_object_path(std::string_view bus_name);

// The platform data of Activate: name → text.
using PlatformData = std::vector<std::pair<std::string, std::string>>;

// What a launch hands over from what its launcher gave it (null or empty: not given): the
// Wayland activation token and the X11 startup id, which carries the launch's timestamp.
PlatformData launch_platform_data(const char* activation_token, const char* startup_id);

// The longest activation token or startup id taken: launchers' ids are a few dozen characters.
inline constexpr std::size_t kLongestActivationId = 256;

// The id the running instance shows its window with: on Wayland the activation token (or a
// startup id, which launchers there fill with the token), on X11 the startup id; empty when
// none came, or when the one that came is longer than kLongestActivationId or holds anything
// but printable ASCII without spaces (any bus client may send one, and it goes on to the
// window system as it is).
std::string activation_id(const PlatformData& data, bool wayland);

} // namespace orvix::platform::linux_desktop
