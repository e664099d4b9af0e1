/*
 * Shows paths in the desktop's file manager by way of file URLs. All the paths are resolved before
 * the first URL is built, so one that fails leaves nothing shown. When the file manager does not
 * take the request, the first resolved path alone decides which folder goes to the launcher.
 */
#include "orvix/opener/reveal.hpp"

#include "orvix/opener/canonical.hpp"
#include "orvix/paths/paths.hpp"
#include "orvix/platform/file_manager.hpp"

#include <vector>

namespace orvix::opener {
namespace {

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string file_url(std::string_view absolute_path) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : absolute_path) {
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            url += c;
        } else {
            // The byte's high half picks the first digit and its low half the second: a space,
            // 0x20, becomes "%20". The cast above keeps bytes over 0x7F from giving a negative
            // index where char is signed.
            url.append({'%', hex[byte >> 4], hex[byte & 0xF]});
        }
    }
    return url;
}

Result<void> reveal(std::span<const std::string> paths, Desktop desktop) {
    if (paths.empty()) {
        return {};
    }
    std::vector<std::string> resolved;
    for (const std::string& path : paths) {
        auto canonical = canonical_path(path);
        if (!canonical) {
            return tl::unexpected(canonical.error());
        }
        resolved.push_back(*std::move(canonical));
    }
    std::vector<std::string> urls;
    for (const std::string& path : resolved) {
        urls.push_back(file_url(path));
    }
    if (platform::show_items(urls)) {
        return {};
    }
    const std::string& first = resolved.front();
    if (first == "/") {
        return fail("Path doesn't have a parent: " + first);
    }
    return spawn_detached(launch_command(path::dirname(first), std::nullopt, desktop));
}

} // namespace orvix::opener
