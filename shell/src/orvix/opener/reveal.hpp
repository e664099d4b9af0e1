#pragma once

#include "orvix/error.hpp"
#include "orvix/opener/launch.hpp"

#include <span>
#include <string>
#include <string_view>

namespace orvix::opener {

// "file://" + the path, every byte but letters, digits, "-._~" and "/" percent-encoded.
std::string file_url(std::string_view absolute_path);

// Shows the items selected in the desktop's file viewer, in one request. Every path is made
// absolute and canonical first; the first that cannot be fails the whole with the system
// error's text. When no file viewer answers, the first item's folder is opened with the
// default handler instead.
Result<void> reveal(std::span<const std::string> paths, Desktop desktop);

} // namespace orvix::opener
