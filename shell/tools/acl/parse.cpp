/*
 * Turns the JSON text of one manifest or one capability into the structs of the model, or into the
 * first fault found. Each entry point makes a Reader for its file, takes the document from it and
 * passes every check through it. Reading goes on after a fault, because the Reader hands back
 * empty values in place of bad ones, and the error is looked at before the result is returned.
 * Since the first message is the one kept, the order of the checks decides which fault the user
 * sees.
 */
#include "acl/parse.hpp"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace orvix::acl_build {

namespace {

using nlohmann::json;

// The JSON writer adds the quotes and escapes what is inside, so a name holding a line break still
// gives a message of one line.
std::string in_quotes(std::string_view text) {
    return json(text).dump();
}

// Lower-case words of letters and digits joined by `joiners`.
bool is_name(std::string_view name, std::string_view joiners) {
    // Joiners are accepted at any position, also first or last. With "_-:" the name `core:window`
    // passes; with "_" it does not.
    return !name.empty() && std::ranges::all_of(name, [joiners](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               joiners.find(c) != std::string_view::npos;
    });
}

// Checks and reads the parts of one file; the first fault found becomes its error.
class Reader {
  public:
    explicit Reader(const std::string& file) : file_(file) {}

    const std::optional<Error>& error() const { return error_; }

    void fail(const std::string& message) {
        if (!error_) {
            error_ = Error{file_, message};
        }
    }

    // After a fault the result is an empty object, so callers can look up fields without checking
    // first. The missing-field faults that follow are dropped, as the parse error is already
    // recorded.
    json object(std::string_view text) {
        try {
            json document = json::parse(text);
            if (document.is_object()) {
                return document;
            }
            fail("expected a JSON object");
        } catch (const json::exception& e) {
            fail(e.what());
        }
        return json::object();
    }

    // Records a fault but does not stop the caller. Lookups may still follow on a value that is
    // not an object: `find` then returns the end, as for an absent field.
    void only_fields(const json& object, std::initializer_list<std::string_view> known,
                     const std::string& what) {
        if (!object.is_object()) {
            fail(what + " must be an object");
            return;
        }
        for (const auto& [name, value] : object.items()) {
            if (std::ranges::find(known, name) == known.end()) {
                fail("unknown field " + in_quotes(name) + " in " + what);
            }
        }
    }

    std::string text(const json& object, const std::string& field) {
        const auto it = object.find(field);
        if (it == object.end() || !it->is_string()) {
            fail(in_quotes(field) + " must be a text");
            return {};
        }
        return it->get<std::string>();
    }

    // A list of texts; an absent field reads as an empty list unless it is required.
    std::vector<std::string> texts(const json& object, const std::string& field, bool required) {
        const auto it = object.find(field);
        if (it == object.end() && !required) {
            return {};
        }
        // An empty list passes even when the field is required, and a null counts as a wrong type,
        // not as an absent field.
        if (it == object.end() || !it->is_array() ||
            !std::ranges::all_of(*it, [](const json& item) { return item.is_string(); })) {
            fail(in_quotes(field) + " must be a list of texts");
            return {};
        }
        return it->get<std::vector<std::string>>();
    }

    std::vector<json> values(const json& object, const std::string& field) {
        const auto it = object.find(field);
        if (it == object.end()) {
            return {};
        }
        if (!it->is_array()) {
            fail(in_quotes(field) + " must be a list of scope values");
            return {};
        }
        for (const json& item : *it) {
            check_value(item);
        }
        return it->get<std::vector<json>>();
    }

  private:
    // Numbers are compiled in as 64-bit integers or doubles.
    void check_value(const json& value) {
        // The parser stores non-negative integers as unsigned, so this type covers those that may
        // not fit: 9223372036854775807 passes and 9223372036854775808 fails. Without the check,
        // the emitter's read as a signed 64-bit integer would change the value.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            fail("scope value " + value.dump() + " is too large");
        }
        if (value.is_structured()) {
            // Iterating over an object visits its values, so numbers are found at any depth: in
            // {"a": [1, {"b": 2}]} both 1 and 2 are checked.
            for (const json& item : value) {
                check_value(item);
            }
        }
    }

    // A reference, so the string given to the constructor must outlive the Reader.
    const std::string& file_;
    std::optional<Error> error_;
};

std::string hyphenated(std::string name) {
    std::ranges::replace(name, '_', '-');
    return name;
}

// Reads one entry of "permissions". `commands` must already hold the manifest's whole command
// list, since a name that is not in it is a fault.
Permission own_permission(Reader& reader, const json& entry,
                          const std::vector<std::string>& commands) {
    reader.only_fields(entry, {"identifier", "commands", "scope"}, "a permission");
    // The fault is already recorded, so this empty permission never leaves the file:
    // `parse_manifest` returns the error instead.
    if (!entry.is_object()) {
        return {};
    }
    Permission permission{reader.text(entry, "identifier"), {}, {}, std::nullopt};
    if (const auto it = entry.find("commands"); it != entry.end()) {
        reader.only_fields(*it, {"allow", "deny"}, "\"commands\"");
        permission.allowed_commands = reader.texts(*it, "allow", false);
        permission.denied_commands = reader.texts(*it, "deny", false);
    }
    if (const auto it = entry.find("scope"); it != entry.end()) {
        reader.only_fields(*it, {"allow", "deny"}, "\"scope\"");
        // A scope that is present but empty still sets the optional, with two empty lists; only an
        // absent field leaves it unset.
        permission.scope = ScopeValues{reader.values(*it, "allow"), reader.values(*it, "deny")};
    }
    for (const auto* list : {&permission.allowed_commands, &permission.denied_commands}) {
        for (const std::string& command : *list) {
            if (std::ranges::find(commands, command) == commands.end()) {
                reader.fail("permission " + in_quotes(permission.identifier) +
                            " names unknown command " + in_quotes(command));
            }
        }
    }
    return permission;
}

} // namespace

Result<Manifest> parse_manifest(const std::string& file, std::string_view text) {
    Reader reader(file);
    const json document = reader.object(text);
    reader.only_fields(document, {"key", "commands", "permissions", "default"}, "the manifest");
    Manifest manifest{
        file, reader.text(document, "key"), {}, reader.texts(document, "default", true)};
    if (!reader.error() && !is_name(manifest.key, "_-:")) {
        reader.fail("manifest key " + in_quotes(manifest.key) + " is not a lower-case name");
    }

    const std::vector<std::string> commands = reader.texts(document, "commands", true);
    for (const std::string& command : commands) {
        if (!is_name(command, "_")) {
            reader.fail("command " + in_quotes(command) + " is not a snake-case name");
        }
        // The command `set_title` gives `allow-set-title` and `deny-set-title`. Command names
        // cannot contain a hyphen, so two different commands never end up with the same
        // identifier.
        manifest.permissions.push_back({"allow-" + hyphenated(command), {command}, {}, {}});
        manifest.permissions.push_back({"deny-" + hyphenated(command), {}, {command}, {}});
    }
    if (const auto it = document.find("permissions"); it != document.end()) {
        if (!it->is_array()) {
            reader.fail("\"permissions\" must be a list");
        } else {
            for (const json& entry : *it) {
                manifest.permissions.push_back(own_permission(reader, entry, commands));
            }
        }
    }

    // Sorting gives the order the model asks for and puts equal identifiers side by side, so
    // comparing each with the one before finds every duplicate. Generated permissions take part:
    // an entry named `allow-close` clashes with the command `close`, and a command listed twice
    // clashes with itself.
    std::ranges::sort(manifest.permissions, {}, &Permission::identifier);
    for (std::size_t i = 0; i < manifest.permissions.size(); ++i) {
        const std::string& identifier = manifest.permissions[i].identifier;
        // References have the form "manifest key:identifier" and the key may itself contain
        // colons. With none in the identifier, the last colon marks where the key ends.
        if (identifier.empty() || identifier.find(':') != std::string::npos ||
            identifier == "default") {
            reader.fail("permission identifier " + in_quotes(identifier) + " is not usable");
        } else if (i > 0 && manifest.permissions[i - 1].identifier == identifier) {
            reader.fail("permission " + in_quotes(identifier) + " is defined twice");
        }
    }

    if (reader.error()) {
        return *reader.error();
    }
    return manifest;
}

Result<Capability> parse_capability(const std::string& file, std::string_view text) {
    Reader reader(file);
    const json document = reader.object(text);
    reader.only_fields(document, {"windows", "webviews", "context", "permissions"},
                       "the capability");
    Capability capability{file, {}, reader.texts(document, "permissions", true)};
    Target& target = capability.target;
    target.windows = reader.texts(document, "windows", false);
    target.webviews = reader.texts(document, "webviews", false);
    // Either list may be absent or empty, but not both.
    if (!reader.error() && target.windows.empty() && target.webviews.empty()) {
        reader.fail("the capability names no window and no web view");
    }

    const auto context = document.find("context");
    // There is no default: a missing "context" falls through to the last branch and is a fault.
    // Comparing with a text is false for JSON of another type, so no type check is needed first.
    if (context != document.end() && *context == "local") {
        target.context = Context::local;
    } else if (context != document.end() && context->is_object() && context->contains("remote")) {
        reader.only_fields(*context, {"remote"}, "\"context\"");
        target.context = Context::remote;
        target.remote_urls = reader.texts(*context, "remote", true);
        if (!reader.error() && target.remote_urls.empty()) {
            reader.fail("a remote context needs at least one URL pattern");
        }
    } else {
        reader.fail(R"("context" must be "local" or {"remote": [URL patterns]})");
    }

    if (reader.error()) {
        return *reader.error();
    }
    return capability;
}

} // namespace orvix::acl_build
