#pragma once

// The permission set as the build reads and resolves it, before it is emitted as C++ tables.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvix::acl_build {

// A file that the build cannot use, and why.
struct Error {
    std::string file;
    std::string message;
};

template <class T> using Result = std::variant<T, Error>;

struct ScopeValues {
    std::vector<nlohmann::json> allowed;
    std::vector<nlohmann::json> denied;
};

struct Permission {
    std::string identifier;
    std::vector<std::string> allowed_commands; // command names, without group
    std::vector<std::string> denied_commands;
    std::optional<ScopeValues> scope;
};

struct Manifest {
    std::string file;                        // where it was read from, for messages
    std::string key;                         // "core:window", "opener"
    std::vector<Permission> permissions;     // ordered by identifier
    std::vector<std::string> default_bundle; // references, in their stored order
};

// The key of the manifest of the application's own commands, which are bare names.
inline constexpr std::string_view kAppManifestKey = "app";

enum class Context { local, remote };

// Where a capability's grants apply.
struct Target {
    Context context = Context::local;
    std::vector<std::string> remote_urls;
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
};

struct Capability {
    std::string file;
    Target target;
    std::vector<std::string> permissions; // references "manifest key:identifier"
};

// One grant: the capability's target, and the permission's command scope if it has one.
struct Grant {
    std::optional<std::string> scope; // key into Resolution::command_scopes
};

struct Resolution {
    std::vector<Manifest> manifests; // ordered by key
    Target target;
    std::map<std::string, std::vector<Grant>> grants; // full command name to one grant per path
    std::map<std::string, std::vector<Grant>> denied;
    std::map<std::string, ScopeValues> command_scopes; // "manifest key:identifier"
    std::map<std::string, ScopeValues> global_scopes;  // manifest key
    bool has_app_manifest = false; // the application's bare commands are then checked too
};

} // namespace orvix::acl_build
