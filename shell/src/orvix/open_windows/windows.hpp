#pragma once

#include "orvix/config.hpp"
#include "orvix/error.hpp"
#include "orvix/platform/platform.hpp"
#include "orvix/window_state/maximize_state.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

// The open windows by label, each with the configuration it was made from. The shell owns
// them; the toolkit only creates them. Main thread only.
class Windows {
  public:
    struct Entry {
        std::unique_ptr<platform::Window> window;
        WindowConfig config;
        MaximizeState maximize;
        platform::operation::SetSizeLimits limits; // as the page last set them
    };

    bool contains(std::string_view label) const { return entries_.contains(label); }

    // Takes a new window; a second window with the same label is refused.
    Result<platform::Window*> add(std::unique_ptr<platform::Window> window,
                                  const WindowConfig& config);
    // Deletes the window, if it is here.
    void remove(std::string_view label);
    // Deletes every window, without any event.
    void clear() { entries_.clear(); }

    Entry* find(std::string_view label);
    const Entry* find(std::string_view label) const;
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> labels() const;

  private:
    std::map<std::string, Entry, std::less<>> entries_;
};

// The refusal of a window whose label is taken.
std::string duplicate_label_message(std::string_view label);

} // namespace orvix
