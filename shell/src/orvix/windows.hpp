/*
 * Maps each window's label to a raw pointer to the window, which is not owned here, and to a copy
 * of its configuration. An entry stays until remove is called, so a window must be removed before
 * it is destroyed.
 */
#pragma once

#include "orvix/config.hpp"
#include "orvix/platform/platform.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

// The open windows by label, with the configuration each was made from. Main thread only.
class Windows {
  public:
    struct Entry {
        platform::Window* window;
        WindowConfig config;
    };

    void add(platform::Window& window, const WindowConfig& config) {
        // A label already present has its entry overwritten in place, not kept beside the new one.
        entries_.insert_or_assign(window.label(), Entry{&window, config});
    }
    void remove(std::string_view label) {
        if (const auto it = entries_.find(label); it != entries_.end())
            entries_.erase(it);
    }
    const Entry* find(std::string_view label) const {
        const auto it = entries_.find(label);
        return it == entries_.end() ? nullptr : &it->second;
    }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> labels() const {
        std::vector<std::string> all;
        for (const auto& [label, entry] : entries_)
            all.push_back(label);
        return all;
    }

  private:
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace orvix
