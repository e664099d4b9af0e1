// The permission resolver run by the build:
//   orvix-acl-resolve --capability FILE --namespace NS --header OUT.hpp --source OUT.cpp
//   MANIFEST...
// It resolves the capability against the manifests and writes the permission set as C++. On a
// fault it writes "FILE: error: MESSAGE" to standard error, writes no output, and exits with 1.

#include "acl/emit.hpp"
#include "acl/parse.hpp"
#include "acl/resolve.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace orvix::acl_build;

// The four strings hold one option each, and an empty one means the option was not given.
// `manifests` keeps the paths in command-line order.
struct Arguments {
    std::string capability;
    std::string ns;
    std::string header;
    std::string source;
    std::vector<std::string> manifests;
};

Result<Arguments> parse_arguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Points at the field that the option fills, so the code below stores any option's value
        // in one place. Null means that the argument is a manifest path or an unknown option.
        std::string* value = option == "--capability"  ? &arguments.capability
                             : option == "--namespace" ? &arguments.ns
                             : option == "--header"    ? &arguments.header
                             : option == "--source"    ? &arguments.source
                                                       : nullptr;
        // Has to come before the manifest branch, or a mistyped `--heade` would be taken for a
        // manifest path.
        if (value == nullptr && option.starts_with("--")) {
            return Error{"orvix-acl-resolve", "unknown option " + std::string(option)};
        }
        if (value == nullptr) {
            arguments.manifests.emplace_back(option);
        } else if (i + 1 < argc) {
            *value = argv[++i];
        } else {
            return Error{"orvix-acl-resolve", std::string(option) + " needs a value"};
        }
    }
    // An option given an empty value counts as missing. Manifests are not required here, so a run
    // without any goes on to the resolver with an empty list.
    if (arguments.capability.empty() || arguments.ns.empty() || arguments.header.empty() ||
        arguments.source.empty()) {
        return Error{"orvix-acl-resolve",
                     "usage: orvix-acl-resolve --capability FILE --namespace NS --header OUT.hpp "
                     "--source OUT.cpp MANIFEST..."};
    }
    return arguments;
}

Result<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!(in && text << in.rdbuf())) {
        return Error{path, std::string("cannot read: ") + std::strerror(errno)};
    }
    return text.str();
}

std::optional<Error> write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Flushing here brings a late write error, such as a full disk, into the result. Left to the
    // destructor, it would go unnoticed.
    if (!(out << text) || !out.flush()) {
        return Error{path, std::string("cannot write: ") + std::strerror(errno)};
    }
    return std::nullopt;
}

// Does all the work in memory and returns the first error met. Manifests are read and parsed
// before the capability, so a faulty manifest is reported even when the capability is faulty too.
Result<GeneratedFiles> generate(const Arguments& arguments) {
    std::vector<Manifest> manifests;
    for (const std::string& path : arguments.manifests) {
        auto text = read_file(path);
        if (auto* error = std::get_if<Error>(&text)) {
            return *error;
        }
        auto manifest = parse_manifest(path, std::get<std::string>(text));
        if (auto* error = std::get_if<Error>(&manifest)) {
            return *error;
        }
        manifests.push_back(std::move(std::get<Manifest>(manifest)));
    }
    auto text = read_file(arguments.capability);
    if (auto* error = std::get_if<Error>(&text)) {
        return *error;
    }
    auto capability = parse_capability(arguments.capability, std::get<std::string>(text));
    if (auto* error = std::get_if<Error>(&capability)) {
        return *error;
    }
    auto resolution = resolve(std::get<Capability>(capability), std::move(manifests));
    if (auto* error = std::get_if<Error>(&resolution)) {
        return *error;
    }
    // The source includes the header by file name alone: with `--header out/gen/acl.hpp` it says
    // `#include "acl.hpp"`. The compiler must therefore find the header beside the source or on
    // its include path.
    return emit(std::get<Resolution>(resolution), arguments.ns,
                std::filesystem::path(arguments.header).filename().string());
}

int fail(const Error& error) {
    std::cerr << error.file << ": error: " << error.message << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    auto arguments = parse_arguments(argc, argv);
    if (auto* error = std::get_if<Error>(&arguments)) {
        return fail(*error);
    }
    const Arguments& args = std::get<Arguments>(arguments);
    auto files = generate(args);
    if (auto* error = std::get_if<Error>(&files)) {
        return fail(*error);
    }
    const GeneratedFiles& generated = std::get<GeneratedFiles>(files);
    // Both texts are complete before the first file is opened, so a fault in the inputs leaves the
    // outputs of an earlier run untouched. `write_file` truncates, which makes this order matter.
    for (const auto& [path, text] :
         {std::pair{args.header, generated.header}, std::pair{args.source, generated.source}}) {
        if (auto error = write_file(path, text)) {
            return fail(*error);
        }
    }
    return 0;
}
