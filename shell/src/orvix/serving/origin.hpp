#pragma once

#include <string>
#include <string_view>

namespace orvix {

// The origin that "Access-Control-Allow-Origin" names for a web view, from the
// absolute address its window loads: scheme "://" host, then ":" port when the
// address has one. An address on the "data" scheme or without a host gives "null".
std::string allow_origin(std::string_view address);

// Whether a window that loads `window_address` may show `address` in its main frame: only
// documents of the window's own origin get the bridge and its key, so an address of any
// other origin (or of none, such as "about:blank") is refused there. The one rule of what is
// an origin's: the same origin as allow_origin gives, so a user name before the host, a
// default port or the path change nothing.
bool main_frame_may_show(std::string_view window_address, std::string_view address);

// Whether a document at `address` is of the page origin the shell serves itself: a page of
// any other origin gets only what the permission set grants a remote page.
bool is_app_origin(std::string_view address);

} // namespace orvix
