#include "acl/emit.hpp"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <sstream>

namespace orvix::acl_build {

namespace {

using nlohmann::json;

/// The pieces joined into one string. Built by appending: g++ 12 reports a false overlap
/// (-Wrestrict) in `"literal" + std::string` once it is inlined in an optimised build.
std::string concat(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    std::string joined;
    joined.reserve(size);
    for (const std::string_view piece : pieces) {
        joined.append(piece);
    }
    return joined;
}

/// A C++ string_view literal holding exactly these bytes.
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            // Three octal digits never swallow the character that follows.
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        }
    }
    return out + "\"sv";
}

std::string integer_literal(std::int64_t value) {
    // The lowest value has no literal of its own: its magnitude does not fit.
    if (value == std::numeric_limits<std::int64_t>::min()) {
        return "(-9223372036854775807 - 1)";
    }
    return std::to_string(value);
}

// The shortest text that reads back as the same double, whatever the locale: the JSON
// writer's (the standard library's floating-point to_chars is missing from the macOS releases
// the tool must build on). The reader refuses values that are not finite.
std::string number_literal(double value) {
    return json(value).dump();
}

std::string pointer_to(const std::string& name) {
    return name.empty() ? "nullptr" : concat({"&", name});
}

/// Writes the tables, naming each array once and sharing arrays of equal content.
class Writer {
  public:
    std::string text_array(const std::vector<std::string>& texts) {
        if (texts.empty()) {
            return "{}";
        }
        auto [it, added] = text_arrays_.try_emplace(texts, next_name("texts_"));
        if (added) {
            out_ << "constexpr std::string_view " << it->second << "[] = {";
            const char* separator = "";
            for (const std::string& text : texts) {
                out_ << separator << literal(text);
                separator = ", ";
            }
            out_ << "};\n";
        }
        return it->second;
    }

    std::string value_array(const std::vector<json>& values) {
        if (values.empty()) {
            return "{}";
        }
        const std::string key = json(values).dump();
        if (const auto found = value_arrays_.find(key); found != value_arrays_.end()) {
            return found->second;
        }
        std::vector<std::string> items;
        for (const json& value : values) {
            items.push_back(scope_value(value));
        }
        const std::string name = next_name("values_");
        out_ << "constexpr orvix::ScopeValue " << name << "[] = {\n";
        for (const std::string& item : items) {
            out_ << "    " << item << ",\n";
        }
        out_ << "};\n";
        value_arrays_.emplace(key, name);
        return name;
    }

    std::string scope(const ScopeValues& values) {
        return concat(
            {"orvix::Scope{", value_array(values.allowed), ", ", value_array(values.denied), "}"});
    }

    std::string named_scope(const ScopeValues& values) {
        const std::string init = scope(values);
        const std::string name = next_name("scope_");
        out_ << "constexpr orvix::Scope " << name << " = " << init << ";\n";
        return name;
    }

    std::string grant_array(const std::vector<Grant>& grants,
                            const std::map<std::string, std::size_t>& scope_index) {
        std::vector<std::string> items;
        for (const Grant& grant : grants) {
            const std::string scope =
                grant.scope ? concat({"&command_scopes[",
                                      std::to_string(scope_index.at(*grant.scope)), "].scope"})
                            : "nullptr";
            items.push_back(concat({"{&target, ", scope, "}"}));
        }
        auto [it, added] = grant_arrays_.try_emplace(items, next_name("grants_"));
        if (added) {
            out_ << "constexpr orvix::Grant " << it->second << "[] = {";
            const char* separator = "";
            for (const std::string& item : items) {
                out_ << separator << item;
                separator = ", ";
            }
            out_ << "};\n";
        }
        return it->second;
    }

    std::ostringstream& out() { return out_; }

  private:
    std::string next_name(std::string_view prefix) {
        return concat({prefix, std::to_string(next_++)});
    }

    std::string scope_value(const json& value) {
        switch (value.type()) {
        case json::value_t::boolean:
            return concat(
                {"orvix::ScopeValue::make_boolean(", value.get<bool>() ? "true" : "false", ")"});
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return concat({"orvix::ScopeValue::make_integer(",
                           integer_literal(value.get<std::int64_t>()), ")"});
        case json::value_t::number_float:
            return concat(
                {"orvix::ScopeValue::make_number(", number_literal(value.get<double>()), ")"});
        case json::value_t::string:
            return concat(
                {"orvix::ScopeValue::make_text(", literal(value.get<std::string>()), ")"});
        case json::value_t::array:
            return concat({"orvix::ScopeValue::make_list(",
                           value_array(value.get<std::vector<json>>()), ")"});
        case json::value_t::object: {
            std::vector<std::string> keys;
            std::vector<json> values;
            for (const auto& [key, item] : value.items()) {
                keys.push_back(key);
                values.push_back(item);
            }
            const std::string key_array = text_array(keys);
            return concat(
                {"orvix::ScopeValue::make_map(", key_array, ", ", value_array(values), ")"});
        }
        default:
            return "orvix::ScopeValue{}";
        }
    }

    std::ostringstream out_;
    int next_ = 0;
    std::map<std::vector<std::string>, std::string> text_arrays_;
    std::map<std::string, std::string> value_arrays_; // by the values' JSON text
    std::map<std::vector<std::string>, std::string> grant_arrays_;
};

std::string write_manifests(Writer& writer, const std::vector<Manifest>& manifests) {
    if (manifests.empty()) {
        return "{}";
    }
    std::vector<std::string> rows;
    for (const Manifest& manifest : manifests) {
        std::vector<std::string> permissions;
        for (const Permission& permission : manifest.permissions) {
            const std::string allowed = writer.text_array(permission.allowed_commands);
            const std::string denied = writer.text_array(permission.denied_commands);
            const std::string scope = permission.scope ? writer.named_scope(*permission.scope) : "";
            permissions.push_back(concat({"{", literal(permission.identifier), ", ", allowed, ", ",
                                          denied, ", ", pointer_to(scope), "}"}));
        }
        std::string permission_array = "{}";
        if (!permissions.empty()) {
            permission_array = concat({"permissions_", std::to_string(rows.size())});
            writer.out() << "constexpr orvix::Permission " << permission_array << "[] = {\n";
            for (const std::string& permission : permissions) {
                writer.out() << "    " << permission << ",\n";
            }
            writer.out() << "};\n";
        }
        const std::string bundle = writer.text_array(manifest.default_bundle);
        rows.push_back(
            concat({"{", literal(manifest.key), ", ", permission_array, ", ", bundle, "}"}));
    }
    writer.out() << "constexpr orvix::Manifest manifests[] = {\n";
    for (const std::string& row : rows) {
        writer.out() << "    " << row << ",\n";
    }
    writer.out() << "};\n\n";
    return "manifests";
}

void write_target(Writer& writer, const Target& target) {
    const std::string urls = writer.text_array(target.remote_urls);
    const std::string windows = writer.text_array(target.windows);
    const std::string webviews = writer.text_array(target.webviews);
    writer.out() << "constexpr orvix::GrantTarget target{"
                 << (target.context == Context::local ? "orvix::PageContext::local"
                                                      : "orvix::PageContext::remote")
                 << ", " << urls << ", " << windows << ", " << webviews << "};\n\n";
}

/// Writes the command scopes and returns each one's index.
std::map<std::string, std::size_t>
write_command_scopes(Writer& writer, const std::map<std::string, ScopeValues>& scopes) {
    std::map<std::string, std::size_t> index;
    std::vector<std::string> rows;
    for (const auto& [reference, values] : scopes) {
        index.emplace(reference, rows.size());
        rows.push_back(concat({"{", literal(reference), ", ", writer.scope(values), "}"}));
    }
    if (!rows.empty()) {
        writer.out() << "constexpr orvix::CommandScope command_scopes[] = {\n";
        for (const std::string& row : rows) {
            writer.out() << "    " << row << ",\n";
        }
        writer.out() << "};\n\n";
    }
    return index;
}

/// Writes a command table and returns how the set refers to it.
std::string write_command_table(Writer& writer, const std::string& name,
                                const std::map<std::string, std::vector<Grant>>& table,
                                const std::map<std::string, std::size_t>& scope_index) {
    if (table.empty()) {
        return "{}";
    }
    std::vector<std::string> rows;
    for (const auto& [command, grants] : table) {
        rows.push_back(
            concat({"{", literal(command), ", ", writer.grant_array(grants, scope_index), "}"}));
    }
    writer.out() << "constexpr orvix::CommandGrants " << name << "[] = {\n";
    for (const std::string& row : rows) {
        writer.out() << "    " << row << ",\n";
    }
    writer.out() << "};\n"
                 << "static_assert(std::ranges::is_sorted(" << name
                 << ", {}, &orvix::CommandGrants::command));\n\n";
    return name;
}

std::string write_global_scopes(Writer& writer, const std::map<std::string, ScopeValues>& scopes) {
    if (scopes.empty()) {
        return "{}";
    }
    std::vector<std::string> rows;
    for (const auto& [key, values] : scopes) {
        rows.push_back(concat({"{", literal(key), ", ", writer.scope(values), "}"}));
    }
    writer.out() << "constexpr orvix::GlobalScope global_scopes[] = {\n";
    for (const std::string& row : rows) {
        writer.out() << "    " << row << ",\n";
    }
    writer.out() << "};\n\n";
    return "global_scopes";
}

} // namespace

GeneratedFiles emit(const Resolution& resolution, std::string_view ns,
                    std::string_view header_name) {
    GeneratedFiles files;
    files.header = concat({"// Generated by the permission resolver; do not edit.\n"
                           "#pragma once\n\n"
                           "#include \"orvix/acl.hpp\"\n\n"
                           "namespace ",
                           ns,
                           " {\n\n"
                           "/// The permission set resolved when the program was built.\n"
                           "const orvix::PermissionSet& permission_set();\n\n"
                           "} // namespace ",
                           ns, "\n"});

    Writer writer;
    const std::string manifests = write_manifests(writer, resolution.manifests);
    write_target(writer, resolution.target);
    const auto scope_index = write_command_scopes(writer, resolution.command_scopes);
    const std::string grants =
        write_command_table(writer, "grant_table", resolution.grants, scope_index);
    const std::string denied =
        write_command_table(writer, "deny_table", resolution.denied, scope_index);
    const std::string globals = write_global_scopes(writer, resolution.global_scopes);
    const std::string command_scopes = scope_index.empty() ? "{}" : "command_scopes";

    std::ostringstream source;
    source << "// Generated by the permission resolver; do not edit.\n"
           << "#include \"" << header_name << "\"\n\n"
           << "#include <algorithm>\n#include <string_view>\n\n"
           << "namespace {\n\n"
           << "using namespace std::string_view_literals;\n\n"
           << writer.out().str()
           << (resolution.has_app_manifest
                   ? "// The application's manifest: the bridge checks its bare commands too.\n"
                   : "// Application commands have no manifest: the bridge does not check them.\n")
           << "constexpr orvix::PermissionSet set{" << manifests << ", " << grants << ", " << denied
           << ", " << command_scopes << ", " << globals << ", "
           << (resolution.has_app_manifest ? "true" : "false") << "};\n\n"
           << "} // namespace\n\n"
           << "namespace " << ns << " {\n\n"
           << "const orvix::PermissionSet& permission_set() { return set; }\n\n"
           << "} // namespace " << ns << "\n";
    files.source = source.str();
    return files;
}

} // namespace orvix::acl_build
