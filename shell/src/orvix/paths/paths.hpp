#pragma once

// POSIX path arithmetic on texts (nothing touches the file system) and the platform's known
// directories by name: what the path group answers and the opener's scope reads.

#include "orvix/error.hpp"
#include "orvix/platform/known_directories.hpp"

#include <span>
#include <string>
#include <string_view>

namespace orvix {

namespace path {

// POSIX basename(1): trailing slashes ignored, "/" for a path of slashes only, "" for "".
std::string basename(std::string_view path, std::string_view ext = {});
// POSIX dirname(1): "." when there is no slash, "/" when only the root is left.
std::string dirname(std::string_view path);
// From the last "." of the base name; "" when there is none, or it starts the name, or the
// name is "." or "..".
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);
// "." for an empty path; a trailing slash is kept.
std::string normalize(std::string_view path);
std::string join(std::span<const std::string> paths);
// Like changing into each path in turn, starting from `cwd`; no trailing slash but for "/".
std::string resolve(std::span<const std::string> paths, std::string_view cwd);

// `directory` is one of: home, data, localData, cache, config, runtime, temp, audio, desktop,
// document, download, picture, public, template, video, resource, appData, appLocalData,
// appCache, appConfig, appLog.
Result<std::string> resolve_directory(const KnownDirectories& directories,
                                      std::string_view directory, std::string_view path);

} // namespace path

} // namespace orvix
