#pragma once

#include "orvix/app.hpp"

namespace orvix::opener {

// The external opener as a service named "opener": its command group (see group.hpp), the
// public bridge object's `opener` member, and, with `intercept_links`, the script that sends
// the page's clicks on web, mail and phone links that would open a new browsing context to
// the desktop's default handler. Its initialisation reads the configuration's "opener"
// section and fails when that cannot be read.
Service service(bool intercept_links);

} // namespace orvix::opener
