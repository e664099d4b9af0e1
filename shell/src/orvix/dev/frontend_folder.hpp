#pragma once

#include <string_view>

namespace orvix::dev {

// The app's frontend folder, an absolute path. Defined by the app's build (orvix_add_app) in a
// development build only: a shipped build has no such folder.
std::string_view frontend_folder();

} // namespace orvix::dev
