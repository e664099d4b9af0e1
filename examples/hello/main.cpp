// hello: a page with a button, and one command of its own behind it.

#include "config.hpp"
#include "hello_assets.hpp"
#include "hello_permissions.hpp"
#include "orvix/app.hpp"
#include "shout.hpp"

namespace {

orvix::Result<orvix::Context> make_context() {
    orvix::Config config = hello::config();
    auto package = orvix::package_info(config, "The Orvix developers", "A button that shouts");
    if (!package) {
        return tl::unexpected(package.error());
    }
    return orvix::Context{std::move(config), *std::move(package), &hello::generated::assets(),
                          &hello::generated::permission_set()};
}

} // namespace

int main() {
    orvix::run(orvix::Builder::with_defaults().invoke_handler(hello::shout), make_context);
}
