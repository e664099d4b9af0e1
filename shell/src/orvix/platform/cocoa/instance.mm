// macOS keeps an app to one instance itself: opening the running app again brings it forward
// (and its window back from the Dock) instead of starting a second process. Nothing to claim.

#include "orvix/platform/instance.hpp"

namespace orvix::platform {

InstanceClaim claim_instance(const std::string& /*identifier*/) {
    return {};
}

} // namespace orvix::platform
