#pragma once

#include "orvix/acl.hpp"
#include "orvix/request.hpp"

namespace orvix {

// Runs one request: the permission check (every group command, and application commands
// when the set has an application manifest; "plugin:__ORVIX_CHANNEL__|fetch" is exempt),
// then the group's handler for "plugin:" + group + "|" + command, or the application's
// handler for a bare name. Every refusal is answered through `respond` with its message.
void dispatch(const PermissionSet& acl, const HandlerMap& groups, const Handler& app,
              Request request, const Responder& respond);

} // namespace orvix
