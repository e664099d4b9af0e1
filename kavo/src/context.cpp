/*
 * Joins the configuration, package information and generated tables into one context, or passes on
 * the package error.
 */
#include "context.hpp"

#include "config.hpp"
#include "kavo_assets.hpp"
#include "kavo_permissions.hpp"

namespace kavo {

orvix::Result<orvix::Context> make_context() {
    orvix::Config config = kavo::config();
    auto package = orvix::package_info(config, "you", "A Orvix App");
    if (!package) {
        return tl::unexpected(package.error());
    }
    // config is moved only now, after package_info has used it.
    return orvix::Context{std::move(config), *std::move(package), &generated::assets(),
                          &generated::permission_set()};
}

} // namespace kavo
