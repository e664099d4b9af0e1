#pragma once

#include "acl/model.hpp"

#include <vector>

namespace orvix::acl_build {

// Resolves a capability against the manifests: every reference is expanded (bundles
// recursively) and every command a reached permission allows or denies gets one grant per path,
// duplicates kept. Fails on an unknown reference, in the capability or in any manifest's bundle,
// on a bundle that reaches itself, and on two manifests with one key.
Result<Resolution> resolve(const Capability& capability, std::vector<Manifest> manifests);

} // namespace orvix::acl_build
