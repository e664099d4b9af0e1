#include "orvix/serving/origin.hpp"

#include "orvix/assets.hpp"

#include <algorithm>
#include <cctype>

namespace orvix {
namespace {

std::string lower(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

bool valid_scheme(std::string_view scheme) {
    return !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme[0])) &&
           std::ranges::all_of(scheme, [](unsigned char c) {
               return std::isalnum(c) || c == '+' || c == '-' || c == '.';
           });
}

// The web's own schemes, whose hosts are case-insensitive and whose default port a
// browser leaves out of the origin it compares against.
struct SpecialScheme {
    std::string_view scheme;
    std::string_view default_port;
};
constexpr SpecialScheme kSpecialSchemes[] = {
    {"http", "80"}, {"https", "443"}, {"ws", "80"}, {"wss", "443"}};

} // namespace

std::string allow_origin(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || !valid_scheme(address.substr(0, colon))) {
        return "null";
    }
    const std::string scheme = lower(address.substr(0, colon));
    std::string_view rest = address.substr(colon + 1);
    if (scheme == "data" || !rest.starts_with("//")) {
        return "null";
    }
    rest.remove_prefix(2);

    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // A bracketed IPv6 host holds colons of its own.
    std::size_t host_end = authority.find(':');
    if (authority.starts_with('[')) {
        const auto bracket = authority.find(']');
        host_end = bracket == std::string_view::npos ? 0 : bracket + 1;
    }
    const std::string_view host = authority.substr(0, host_end);
    if (host.empty()) {
        return "null";
    }
    std::string_view port;
    if (host_end < authority.size() && authority[host_end] == ':') {
        port = authority.substr(host_end + 1);
    }

    const auto* special = std::ranges::find(kSpecialSchemes, scheme, &SpecialScheme::scheme);
    const bool is_special = special != std::end(kSpecialSchemes);
    if (is_special && port == special->default_port) {
        port = {};
    }
    // Appended piece by piece: g++ 12 reports a false overlap (-Wrestrict) in
    // `"literal" + std::string` once it is inlined in an optimised build.
    std::string origin = scheme;
    origin.append("://");
    origin.append(is_special ? lower(host) : std::string(host));
    if (!port.empty()) {
        origin.append(":").append(port);
    }
    return origin;
}

bool main_frame_may_show(std::string_view window_address, std::string_view address) {
    const std::string own = allow_origin(window_address);
    return own != "null" && allow_origin(address) == own;
}

bool is_app_origin(std::string_view address) {
    return main_frame_may_show(kPageOrigin, address);
}

} // namespace orvix
