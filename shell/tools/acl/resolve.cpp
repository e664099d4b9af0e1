/*
 * Turns one capability into the grants and denials of its commands. resolve() sorts the manifests
 * by key and rejects repeated keys, then Resolver checks every bundle, looks up the capability's
 * references and expands them into the Resolution. That order matters: the lookups are binary
 * searches over the sorted manifests, and expansion dereferences lookups unchecked and recurses
 * without a guard, relying on the bundle check. Entries point into the Resolution's own manifests,
 * so that vector must not change once lookups begin.
 */
#include "acl/resolve.hpp"

#include <algorithm>
#include <string_view>

namespace orvix::acl_build {

namespace {

// find() tests for this identifier before it searches the permissions, so a permission of the same
// name could not be reached by reference.
constexpr std::string_view kBundleName = "default";

// Dumping as JSON adds the quotes and escapes control characters, so a line break inside a name
// cannot split an error message.
std::string in_quotes(std::string_view text) {
    return nlohmann::json(text).dump();
}

// What a reference names: a manifest's default bundle, or one of its permissions.
struct Entry {
    // Borrowed from the Resolution's manifests, as is the permission; an Entry owns nothing.
    const Manifest* manifest;
    const Permission* permission; // nullptr for the bundle
};

// The application's manifest names its bare commands ("greet"); "core:window" serves the
// group "window"; other keys are group names themselves.
std::string command_name(std::string_view key, const std::string& command) {
    if (key == kAppManifestKey) {
        return command;
    }
    // The 5 is the length of "core:". With command "close", key "core:window" gives
    // "plugin:window|close", and key "fs" gives "plugin:fs|close".
    const std::string_view group = key.starts_with("core:") ? key.substr(5) : key;
    return "plugin:" + std::string(group) + "|" + command;
}

std::string bundle_reference(const Manifest& manifest) {
    return manifest.key + ":" + std::string(kBundleName);
}

class Resolver {
  public:
    explicit Resolver(Resolution& resolution) : resolution_(resolution) {}

    // `home` is the manifest holding a bundle's reference; a bare identifier names one of its
    // entries. A capability's references always carry a manifest key.
    std::optional<Entry> find(std::string_view reference, const Manifest* home) const {
        // The last colon splits the reference, since a key may hold one itself:
        // "core:window:default" is key "core:window" and identifier "default".
        const auto colon = reference.rfind(':');
        const Manifest* manifest =
            colon == std::string_view::npos ? home : find_manifest(reference.substr(0, colon));
        const std::string_view identifier =
            colon == std::string_view::npos ? reference : reference.substr(colon + 1);
        if (manifest == nullptr) {
            return std::nullopt;
        }
        // A bundle is found even when it lists nothing; expanding it then adds no grants.
        if (identifier == kBundleName) {
            return Entry{manifest, nullptr};
        }
        const auto& permissions = manifest->permissions;
        // Needs the permissions sorted by identifier. Nothing here sorts them, so they must arrive
        // that way.
        const auto it =
            std::ranges::lower_bound(permissions, identifier, {}, &Permission::identifier);
        // lower_bound gives the first identifier not less than the one sought: looking for "b"
        // among "a" and "c" lands on "c", hence the comparison.
        if (it == permissions.end() || it->identifier != identifier) {
            return std::nullopt;
        }
        return Entry{manifest, &*it};
    }

    // Every bundle reference of every manifest names something, and no bundle reaches itself.
    std::optional<Error> check_manifests() const {
        // This pass over all references comes first because check_cycles() and expand()
        // dereference find() without testing it.
        for (const Manifest& manifest : resolution_.manifests) {
            for (const std::string& reference : manifest.default_bundle) {
                if (!find(reference, &manifest)) {
                    return Error{manifest.file, "unknown permission " + in_quotes(reference)};
                }
            }
        }
        // Both lists are shared by all starting points, so a bundle already walked from one
        // manifest is not walked again from the next.
        std::vector<const Manifest*> path;
        std::vector<const Manifest*> done;
        for (const Manifest& manifest : resolution_.manifests) {
            if (auto error = check_cycles(manifest, path, done)) {
                return error;
            }
        }
        return std::nullopt;
    }

    // Keeps no record of what it has visited: a permission listed directly and again through a
    // nested bundle is added twice. The recursion ends because check_manifests() has ruled out
    // cycles.
    void expand(const Entry& entry) {
        if (entry.permission == nullptr) {
            for (const std::string& reference : entry.manifest->default_bundle) {
                expand(*find(reference, entry.manifest));
            }
            return;
        }
        add(*entry.manifest, *entry.permission);
    }

  private:
    const Manifest* find_manifest(std::string_view key) const {
        const auto& manifests = resolution_.manifests;
        // Relies on resolve() having sorted the manifests by key and refused duplicates, so a
        // match is the sole one.
        const auto it = std::ranges::lower_bound(manifests, key, {}, &Manifest::key);
        return it != manifests.end() && it->key == key ? &*it : nullptr;
    }

    // Depth-first walk over the bundles; `path` holds the bundles being expanded.
    std::optional<Error> check_cycles(const Manifest& manifest, std::vector<const Manifest*>& path,
                                      std::vector<const Manifest*>& done) const {
        // A finished bundle led to no cycle, so meeting it again by another route is no error.
        if (std::ranges::find(done, &manifest) != done.end()) {
            return std::nullopt;
        }
        path.push_back(&manifest);
        for (const std::string& reference : manifest.default_bundle) {
            const Entry entry = *find(reference, &manifest);
            // A permission refers to nothing further, so it cannot be part of a cycle.
            if (entry.permission != nullptr) {
                continue;
            }
            // Pointers identify bundles here, as each manifest is one element of the vector. If
            // the path is a, b, c and c refers to b, the text starts at b and leaves a out:
            // "b:default -> c:default -> b:default". The error carries the file of c, whose
            // reference closes the loop.
            if (const auto start = std::ranges::find(path, entry.manifest); start != path.end()) {
                std::string cycle;
                for (auto it = start; it != path.end(); ++it) {
                    cycle += bundle_reference(**it) + " -> ";
                }
                return Error{manifest.file,
                             "permission bundle " + in_quotes(bundle_reference(*entry.manifest)) +
                                 " includes itself: " + cycle + bundle_reference(*entry.manifest)};
            }
            if (auto error = check_cycles(*entry.manifest, path, done)) {
                return error;
            }
        }
        // Leaves the path before being marked done, so a sibling that refers to this bundle is not
        // mistaken for a cycle.
        path.pop_back();
        done.push_back(&manifest);
        return std::nullopt;
    }

    void add(const Manifest& manifest, const Permission& permission) {
        const bool has_commands =
            !permission.allowed_commands.empty() || !permission.denied_commands.empty();
        std::optional<std::string> scope;
        // A scope beside commands belongs to those commands: it is stored once under
        // "key:identifier" and the grants carry that name. Reaching the permission again assigns
        // the same value.
        if (permission.scope && has_commands) {
            scope = manifest.key + ":" + permission.identifier;
            resolution_.command_scopes[*scope] = *permission.scope;
        } else if (permission.scope) {
            // Without commands the scope applies to the manifest's key as a whole. Values are
            // appended, so several permissions add up and one reached twice repeats its values.
            ScopeValues& global = resolution_.global_scopes[manifest.key];
            std::ranges::copy(permission.scope->allowed, std::back_inserter(global.allowed));
            std::ranges::copy(permission.scope->denied, std::back_inserter(global.denied));
        }
        const auto full_name = [&manifest](const std::string& command) {
            return command_name(manifest.key, command);
        };
        // The scope is empty for a permission that has none. Allowed and denied commands go to
        // separate maps, and a command may end up in both.
        for (const std::string& command : permission.allowed_commands) {
            resolution_.grants[full_name(command)].push_back(Grant{scope});
        }
        for (const std::string& command : permission.denied_commands) {
            resolution_.denied[full_name(command)].push_back(Grant{scope});
        }
    }

    Resolution& resolution_;
};

} // namespace

Result<Resolution> resolve(const Capability& capability, std::vector<Manifest> manifests) {
    Resolution resolution;
    resolution.target = capability.target;
    resolution.manifests = std::move(manifests);
    // Stable, so that of two manifests with one key the later in the input is reported and the
    // earlier is named as the other user.
    std::ranges::stable_sort(resolution.manifests, {}, &Manifest::key);
    // Sorting puts equal keys side by side, so comparing neighbours is enough. Starting at 1 also
    // covers an empty list.
    for (std::size_t i = 1; i < resolution.manifests.size(); ++i) {
        const Manifest& previous = resolution.manifests[i - 1];
        const Manifest& manifest = resolution.manifests[i];
        if (previous.key == manifest.key) {
            return Error{manifest.file, "manifest key " + in_quotes(manifest.key) +
                                            " is also used by " + previous.file};
        }
    }

    resolution.has_app_manifest =
        std::ranges::binary_search(resolution.manifests, kAppManifestKey, {}, &Manifest::key);

    Resolver resolver(resolution);
    if (auto error = resolver.check_manifests()) {
        return *error;
    }
    std::vector<Entry> entries;
    // All references are looked up before any is expanded, so an unknown one fails before a grant
    // is recorded.
    for (const std::string& reference : capability.permissions) {
        // A capability has no home manifest, so a bare identifier is refused here.
        const auto entry = reference.find(':') == std::string::npos
                               ? std::nullopt
                               : resolver.find(reference, nullptr);
        if (!entry) {
            return Error{capability.file, "unknown permission " + in_quotes(reference)};
        }
        entries.push_back(*entry);
    }
    for (const Entry& entry : entries) {
        resolver.expand(entry);
    }
    return resolution;
}

} // namespace orvix::acl_build
