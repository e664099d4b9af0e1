// hello: a page with a button, and one command of its own behind it.

#include "commands.hpp"
#include "config.hpp"
#include "hello_assets.hpp"
#include "hello_permissions.hpp"
#include "orvix/app.hpp"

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
    orvix::run(orvix::Builder::with_defaults().commands(hello::commands()), make_context);
}
