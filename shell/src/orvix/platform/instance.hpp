#pragma once

// One running instance of an app in a desktop session. Where the desktop keeps apps to one
// instance itself (macOS, which brings the running app forward), nothing is claimed; on Linux
// the first launch owns the app's identifier as a name on the session bus while it runs, and a
// later launch asks it to show its window and ends.

#include <memory>
#include <string>

namespace orvix::platform {

// Held by the first instance while it runs: its window is shown when a later launch asks.
class InstanceHold {
  public:
    virtual ~InstanceHold() = default;
};

struct InstanceClaim {
    // The app already runs in this session and was asked to show its window: this launch
    // has nothing left to do.
    bool handed_over = false;
    // Otherwise, where the desktop keeps one instance and this is the first: kept while the
    // app runs. Empty where there is nothing to hold (no session bus): the app runs alone.
    std::unique_ptr<InstanceHold> hold;
};

// Main thread, before the event loop opens; `identifier` is the app's reverse-domain
// identifier.
InstanceClaim claim_instance(const std::string& identifier);

} // namespace orvix::platform
