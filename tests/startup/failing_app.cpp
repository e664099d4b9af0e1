// An app built on the shell library that fails its start-up in the way its argument
// names: "thread", "context", "throw", "service" or "window".

#include "config.hpp"
#include "context.hpp"
#include "orvix/app.hpp"
#include "orvix/opener/service.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace {

orvix::Result<orvix::Context> broken_version() {
    orvix::Config config = kavo::config();
    config.version = "2.0";
    auto package = orvix::package_info(config, "you", "A Orvix App");
    if (!package) {
        return tl::unexpected(package.error());
    }
    return orvix::Context{std::move(config), *std::move(package), nullptr, nullptr};
}

orvix::Result<orvix::Context> throwing_routine() {
    throw std::runtime_error("the context routine threw on purpose");
}

orvix::Result<orvix::Context> unreadable_opener_settings() {
    auto context = kavo::make_context();
    if (context) {
        // Built and moved in: g++ 12 at -O3 reports a false overlap for assigning a literal.
        context->config.plugins.insert_or_assign("opener", std::string("{"));
    }
    return context;
}

orvix::Result<orvix::Context> two_main_windows() {
    auto context = kavo::make_context();
    if (context) {
        context->config.windows.push_back(context->config.windows.front());
    }
    return context;
}

// Leaves room for small allocations but not for an 8 MiB thread stack.
void limit_address_space() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + 4 * 1024 * 1024;
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_AS, &rl);
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    auto builder = orvix::Builder::with_defaults();
    if (what == "thread") {
        limit_address_space();
        orvix::run(std::move(builder), kavo::make_context);
    }
    if (what == "context") {
        orvix::run(std::move(builder), broken_version);
    }
    if (what == "throw") {
        orvix::run(std::move(builder), throwing_routine);
    }
    if (what == "service") {
        builder.service(orvix::opener::service(true));
        orvix::run(std::move(builder), unreadable_opener_settings);
    }
    if (what == "window") {
        orvix::run(std::move(builder), two_main_windows);
    }
    return 2;
}
