/*
 * Builds the package details from the configuration and the given texts; a version that does not
 * parse comes back as a failed Result carrying the parser's message.
 */
#include "orvix/config.hpp"

namespace orvix {

Result<PackageInfo> package_info(const Config& config, std::string authors,
                                 std::string description) {
    auto version = parse_semver(config.version);
    if (!version) {
        return fail("called `Result::unwrap()` on an `Err` value: " + version.error().message);
    }
    return PackageInfo{config.product_name, *std::move(version), std::move(authors),
                       std::move(description), config.product_name};
}

} // namespace orvix
