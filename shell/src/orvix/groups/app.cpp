#include "orvix/groups/app.hpp"

#include <map>
#include <memory>

namespace orvix {

Handler app_group(const Config& config, const PackageInfo& package) {
    using nlohmann::json;
    // Answers are fixed for the run: computed once, copied into each reply.
    auto answers = std::make_shared<const std::map<std::string, json, std::less<>>>(
        std::map<std::string, json, std::less<>>{
            {"name", package.name},
            {"version", to_string(package.version)},
            {"orvix_version", kVersion},
            {"identifier", config.identifier},
            // This shell makes no installable bundles, so there is no bundle type to name.
            {"bundle_type", nullptr},
            // The app-level events these register for do not exist on this platform.
            {"register_listener", nullptr},
            {"remove_listener", nullptr},
        });
    return [answers](Request& request, const Responder& respond) {
        const auto answer = answers->find(request.command);
        if (answer == answers->end()) {
            return false;
        }
        respond(success(answer->second));
        return true;
    };
}

} // namespace orvix
