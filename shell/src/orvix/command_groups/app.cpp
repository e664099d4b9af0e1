#include "orvix/command_groups/app.hpp"

#include "orvix/commands.hpp"

namespace orvix {

Handler app_group(const Config& config, const PackageInfo& package) {
    // Answers are fixed for the run: computed once, copied into each reply.
    const auto answer = [](nlohmann::json value) {
        return [value = std::move(value)](Request&, const Responder& respond) {
            respond(success(value));
        };
    };
    return command_table({
        {"name", answer(package.name)},
        {"version", answer(to_string(package.version))},
        {"orvix_version", answer(kVersion)},
        {"identifier", answer(config.identifier)},
        // This shell makes no installable bundles, so there is no bundle type to name.
        {"bundle_type", answer(nullptr)},
        // The app-level events these register for do not exist on this platform.
        {"register_listener", answer(nullptr)},
        {"remove_listener", answer(nullptr)},
    });
}

} // namespace orvix
