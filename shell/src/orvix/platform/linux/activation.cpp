/*
 * Pure functions with no shared state: a launch turns the bus's reply into a step, and its
 * launcher's ids into platform data. The receiving side picks one id from that data and checks it
 * before use. The object path depends on the bus name alone, so both sides can derive the same
 * one.
 */
#include "orvix/platform/linux/activation.hpp"

#include <algorithm>

namespace orvix::platform::linux_desktop {
namespace {

constexpr std::string_view kToken = "activation-token";
constexpr std::string_view kStartupId = "desktop-startup-id";

// The daemon's RequestName replies.
constexpr std::uint32_t kPrimaryOwner = 1;
constexpr std::uint32_t kExists = 3;
constexpr std::uint32_t kAlreadyOwner = 4;

// The first of duplicate names wins. The view points into `data`, which must outlive it.
std::string_view find(const PlatformData& data, std::string_view name) {
    for (const auto& [key, value] : data) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

bool acceptable_id(std::string_view id) {
    return id.size() <= kLongestActivationId &&
           std::ranges::all_of(id, [](char c) { return c > ' ' && c <= '~'; });
}

} // namespace

LaunchStep launch_step(std::optional<std::uint32_t> reply) {
    if (!reply) {
        return LaunchStep::run_alone;
    }
    switch (*reply) {
    case kPrimaryOwner:
    // This connection already holds the name, so a repeated request still counts as first.
    case kAlreadyOwner:
        return LaunchStep::run_first;
    case kExists:
        return LaunchStep::ask_running;
    default: // queued despite DO_NOT_QUEUE, or an answer the daemon does not give
        return LaunchStep::run_alone;
    }
}

std::string application_object_path(std::string_view bus_name) {
    // "org.a-b.c" gives "/org/a_b/c"; an empty name gives "/".
    std::string path = "/";
    for (const char c : bus_name) {
        path += c == '.' ? '/' : c == '-' ? '_' : c;
    }
    return path;
}

PlatformData launch_platform_data(const char* activation_token, const char* startup_id) {
    PlatformData data;
    if (activation_token != nullptr && *activation_token != '\0') {
        data.emplace_back(kToken, activation_token);
    }
    if (startup_id != nullptr && *startup_id != '\0') {
        data.emplace_back(kStartupId, startup_id);
    }
    return data;
}

std::string activation_id(const PlatformData& data, bool wayland) {
    std::string_view id = find(data, kStartupId);
    if (wayland) {
        // Chosen before the check below: an unacceptable token yields empty text, without falling
        // back to the startup id.
        if (const auto token = find(data, kToken); !token.empty()) {
            id = token;
        }
    }
    return acceptable_id(id) ? std::string(id) : std::string();
}

} // namespace orvix::platform::linux_desktop
