#pragma once

// The path group: the path arithmetic and known directories of paths/paths.hpp, as commands.
// Commands and their arguments:
//   basename          { path, ext? }          last component; `ext` removed when it ends it
//   dirname           { path }                everything before the last component
//   extname           { path }                the last component's extension, dot included
//   is_absolute       { path }                true when the path starts with "/"
//   join              { paths: [text] }       the non-empty paths joined with "/", normalized
//   normalize         { path }                "." and ".." resolved, slashes collapsed
//   resolve           { paths: [text] }       absolute path, from the right, from the cwd
//   resolve_directory { directory, path? }    a known directory (below), `path` joined to it

#include "orvix/platform/known_directories.hpp"
#include "orvix/request.hpp"

namespace orvix {

Handler path_group(KnownDirectories directories);

} // namespace orvix
