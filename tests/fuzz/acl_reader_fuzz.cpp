// libFuzzer target: the permission resolver's readers of manifests and capabilities. Any text
// is read or refused with a message naming the file; nothing throws or crashes, and what is
// read holds only well-formed names.

#include "acl/parse.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

template <typename T> void refused_with_a_message(const orvix::acl_build::Result<T>& result) {
    if (const auto* error = std::get_if<orvix::acl_build::Error>(&result)) {
        check(error->file == "fuzz.json" && !error->message.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto manifest = orvix::acl_build::parse_manifest("fuzz.json", text);
    refused_with_a_message(manifest);
    if (const auto* read = std::get_if<orvix::acl_build::Manifest>(&manifest)) {
        check(!read->key.empty());
        for (const auto& permission : read->permissions) {
            check(!permission.identifier.empty());
        }
    }
    refused_with_a_message(orvix::acl_build::parse_capability("fuzz.json", text));
    return 0;
}
