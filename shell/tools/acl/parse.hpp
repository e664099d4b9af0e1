#pragma once

#include "acl/model.hpp"

#include <string>
#include <string_view>

namespace orvix::acl_build {

// Reads a manifest: its key, its commands (each giving an "allow-" and a "deny-" permission),
// its permissions of their own and its default bundle. `file` names it in errors.
Result<Manifest> parse_manifest(const std::string& file, std::string_view text);

// Reads a capability: its window and web view patterns, its context and its references.
Result<Capability> parse_capability(const std::string& file, std::string_view text);

} // namespace orvix::acl_build
