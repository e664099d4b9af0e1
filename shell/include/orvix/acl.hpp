#pragma once

// The permission set: which group commands ("plugin:window|minimize") a page may send, from which
// window and kind of page, and with which scope values. An app's set is resolved when it is built
// and compiled in as constant tables of these types (see orvix_add_permissions); at run time it is
// only read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvix {

// A scope value: a small tree of maps, lists, texts, numbers and booleans.
struct ScopeValue {
    enum class Kind : std::uint8_t { null, boolean, integer, number, text, list, map };

    Kind kind = Kind::null;
    bool boolean = false;
    std::int64_t integer = 0;
    double number = 0;
    std::string_view text;
    std::span<const std::string_view> keys; // a map's keys, parallel to its values in items()
    // A list's items or a map's values. Held as a pointer and a count: a std::span of this very
    // type as a member asks for the complete type while the class is still being declared
    // (libc++ checks its range constructor for the implicit copy).
    const ScopeValue* item_data = nullptr;
    std::size_t item_count = 0;

    constexpr std::span<const ScopeValue> items() const { return {item_data, item_count}; }

    static constexpr ScopeValue make_boolean(bool value) {
        ScopeValue v;
        v.kind = Kind::boolean;
        v.boolean = value;
        return v;
    }
    static constexpr ScopeValue make_integer(std::int64_t value) {
        ScopeValue v;
        v.kind = Kind::integer;
        v.integer = value;
        return v;
    }
    static constexpr ScopeValue make_number(double value) {
        ScopeValue v;
        v.kind = Kind::number;
        v.number = value;
        return v;
    }
    static constexpr ScopeValue make_text(std::string_view value) {
        ScopeValue v;
        v.kind = Kind::text;
        v.text = value;
        return v;
    }
    static constexpr ScopeValue make_list(std::span<const ScopeValue> values) {
        ScopeValue v;
        v.kind = Kind::list;
        v.item_data = values.data();
        v.item_count = values.size();
        return v;
    }
    static constexpr ScopeValue make_map(std::span<const std::string_view> map_keys,
                                         std::span<const ScopeValue> values) {
        ScopeValue v;
        v.kind = Kind::map;
        v.keys = map_keys;
        v.item_data = values.data();
        v.item_count = values.size();
        return v;
    }

    // The value under `key` of a map, or nullptr (also when this is not a map).
    const ScopeValue* find(std::string_view key) const;
};

// Allowed and denied scope values.
struct Scope {
    std::span<const ScopeValue> allowed;
    std::span<const ScopeValue> denied;
};

// One entry of a manifest: "allow-"/"deny-" + a command, or a permission of its own.
struct Permission {
    std::string_view identifier;
    std::span<const std::string_view> allowed_commands; // command names, without group
    std::span<const std::string_view> denied_commands;
    const Scope* scope; // nullptr when the permission carries no scope values
};

// A command group's permissions, ordered by identifier, and its default bundle.
struct Manifest {
    std::string_view key; // "core:window", "opener"
    std::span<const Permission> permissions;
    std::span<const std::string_view> default_bundle; // references, in their stored order
};

enum class PageContext : std::uint8_t {
    local,  // pages the shell serves itself
    remote, // pages whose URL matches one of the grant target's URL patterns
};

// Where a grant applies: the context and label patterns of the capability it came from.
struct GrantTarget {
    PageContext context;
    std::span<const std::string_view> remote_urls; // glob patterns, for a remote context
    std::span<const std::string_view> windows;     // glob patterns on the window label
    std::span<const std::string_view> webviews;    // glob patterns on the web view label
};

// One resolved permission for one command.
struct Grant {
    const GrantTarget* target;
    const Scope* scope; // the permission's command scope, or nullptr
};

// A command's full name and its grants, one per path by which the capability reached it.
struct CommandGrants {
    std::string_view command;
    std::span<const Grant> grants;
};

// The scope values of a permission that allows commands, under "manifest key:identifier".
struct CommandScope {
    std::string_view reference;
    Scope scope;
};

// The scope values that a manifest's command-less permissions contributed.
struct GlobalScope {
    std::string_view manifest;
    Scope scope;
};

struct PermissionSet {
    std::span<const Manifest> manifests;          // ordered by key
    std::span<const CommandGrants> grants;        // ordered by command name
    std::span<const CommandGrants> denied;        // ordered by command name
    std::span<const CommandScope> command_scopes; // what Grant::scope points into
    std::span<const GlobalScope> global_scopes;   // ordered by manifest key
    bool has_app_manifest; // whether the application's own commands are subject to the check
};

// A command request as the check sees it.
struct AccessRequest {
    std::string_view command;                   // full name: "plugin:" + group + "|" + command
    std::string_view window;                    // label of the window holding the calling web view
    std::string_view webview;                   // label of the calling web view
    std::optional<std::string_view> remote_url; // absent for a page the shell serves itself
};

// The grants of `request.command` that apply to the request; empty when it is refused.
std::vector<Grant> check_access(const PermissionSet& set, const AccessRequest& request);

// Scope values for a granted command, in order: those of the kept grants' command scopes, then
// the global scope of the command's manifest.
struct ScopeValues {
    std::vector<const ScopeValue*> allowed;
    std::vector<const ScopeValue*> denied;
};
ScopeValues lookup_scope(const PermissionSet& set, std::span<const Grant> kept,
                         std::string_view manifest_key);

} // namespace orvix
