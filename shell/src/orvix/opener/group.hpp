#pragma once

// The opener's command group. Commands and their arguments:
//   open_url           { url, with? }   the URL to the default handler, or the named program
//   open_path          { path, with? }  the file or folder likewise
//   reveal_item_in_dir { paths: [text] } the items shown selected in the file viewer
// Each reads its arguments at once, then runs on the worker pool and replies null, or fails
// with the scope's refusal or the system error's text. The scope comes from the grants that
// admitted the call.

#include "orvix/acl.hpp"
#include "orvix/opener/launch.hpp"
#include "orvix/opener/settings.hpp"
#include "orvix/platform/known_directories.hpp"
#include "orvix/request.hpp"
#include "orvix/workers/runtime.hpp"

namespace orvix::opener {

// `permissions` and `runtime` outlive the handler.
Handler group(const PermissionSet& permissions, Runtime& runtime, KnownDirectories directories,
              Settings settings, Desktop desktop);

} // namespace orvix::opener
