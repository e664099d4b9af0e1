#pragma once

#include "acl/model.hpp"

#include <string>
#include <string_view>

namespace orvix::acl_build {

struct GeneratedFiles {
    std::string header;
    std::string source;
};

// C++ for a resolved set: a header declaring `<ns>::permission_set()` and a source defining it
// over constant tables of the types in orvix/acl.hpp, so nothing is built when the program
// starts. `header_name` is how the source includes the header.
GeneratedFiles emit(const Resolution& resolution, std::string_view ns,
                    std::string_view header_name);

} // namespace orvix::acl_build
