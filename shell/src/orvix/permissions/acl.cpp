/*
 * Decides which grants of a command hold for a request, then collects the scope values that go
 * with them. check_access comes first, and the grants it keeps are handed to lookup_scope, which
 * adds the manifest's global scope. The tables are searched by bisection, so they must be sorted
 * by their keys. The results point to the scopes instead of copying them, so the scopes must
 * outlive them.
 */
#include "orvix/acl.hpp"

#include "orvix/permissions/acl_glob.hpp"

#include <algorithm>

namespace orvix {

namespace {

// An unsorted table could hide an entry, and in the denied table that would let the command
// through. Of several entries for one command only the first is seen, so its grants belong in one
// entry.
const CommandGrants* find_command(std::span<const CommandGrants> table, std::string_view command) {
    const auto it = std::ranges::lower_bound(table, command, {}, &CommandGrants::command);
    return it != table.end() && it->command == command ? &*it : nullptr;
}

bool any_match(std::span<const std::string_view> patterns, std::string_view text) {
    return std::ranges::any_of(
        patterns, [text](std::string_view pattern) { return glob_match(pattern, text); });
}

// A local target needs a request without a remote URL; any other needs one that matches a pattern.
// After that, the webview or the window matching is enough. An empty pattern list matches nothing.
bool applies(const GrantTarget& target, const AccessRequest& request) {
    const bool context_matches =
        target.context == PageContext::local
            ? !request.remote_url
            : request.remote_url && any_match(target.remote_urls, *request.remote_url);
    return context_matches && (any_match(target.webviews, request.webview) ||
                               any_match(target.windows, request.window));
}

} // namespace

const ScopeValue* ScopeValue::find(std::string_view key) const {
    if (kind != Kind::map) {
        return nullptr;
    }
    // `keys` and items() run in parallel: the key at position 2 names item 2. A repeated key
    // yields its first item.
    const auto it = std::ranges::find(keys, key);
    return it == keys.end() ? nullptr : &items()[static_cast<std::size_t>(it - keys.begin())];
}

std::vector<Grant> check_access(const PermissionSet& set, const AccessRequest& request) {
    // A denied command is refused whatever grants it has.
    if (find_command(set.denied, request.command) != nullptr) {
        return {};
    }
    const CommandGrants* entry = find_command(set.grants, request.command);
    if (entry == nullptr) {
        return {};
    }
    std::vector<Grant> kept;
    kept.reserve(entry->grants.size());
    // Grants of one capability share their target; match it once.
    const GrantTarget* last_target = nullptr;
    bool last_applies = false;
    for (const Grant& grant : entry->grants) {
        // Only neighbours are compared, by address. Grants of one target that lie apart are
        // matched again, with the same outcome.
        if (grant.target != last_target) {
            last_target = grant.target;
            last_applies = applies(*grant.target, request);
        }
        if (last_applies) {
            kept.push_back(grant);
        }
    }
    return kept;
}

ScopeValues lookup_scope(const PermissionSet& set, std::span<const Grant> kept,
                         std::string_view manifest_key) {
    ScopeValues values;
    const auto add = [&values](const Scope& scope) {
        for (const ScopeValue& value : scope.allowed) {
            values.allowed.push_back(&value);
        }
        for (const ScopeValue& value : scope.denied) {
            values.denied.push_back(&value);
        }
    };
    for (const Grant& grant : kept) {
        if (grant.scope != nullptr) {
            add(*grant.scope);
        }
    }
    // Added even when `kept` is empty, so values found here do not show that the command was
    // granted; that is for check_access to say.
    const auto global =
        std::ranges::lower_bound(set.global_scopes, manifest_key, {}, &GlobalScope::manifest);
    if (global != set.global_scopes.end() && global->manifest == manifest_key) {
        add(global->scope);
    }
    return values;
}

} // namespace orvix
