#pragma once

// The opener's open commands once their arguments are read: the scope decides, then the
// desktop's launcher or the named program gets the URL or path. A refused one starts nothing.

#include "orvix/error.hpp"
#include "orvix/opener/launch.hpp"
#include "orvix/opener/scope.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace orvix::opener {

Result<void> open_url(const OpenerScope& scope, std::string_view url,
                      const std::optional<std::string>& with, Desktop desktop);

// Opens the path as resolved for the scope check (see check_path).
Result<void> open_path(const OpenerScope& scope, std::string_view path,
                       const std::optional<std::string>& with, Desktop desktop,
                       bool literal_leading_dot);

} // namespace orvix::opener
