#include "orvix/open_windows/windows.hpp"

namespace orvix {

std::string duplicate_label_message(std::string_view label) {
    std::string message = "a window with label `";
    message.append(label).append("` already exists");
    return message;
}

Result<platform::Window*> Windows::add(std::unique_ptr<platform::Window> window,
                                       const WindowConfig& config) {
    const std::string label = window->label();
    if (contains(label)) {
        return fail(duplicate_label_message(label));
    }
    platform::Window* handle = window.get();
    entries_.emplace(label, Entry{std::move(window), config, MaximizeState(config.maximized), {}});
    return handle;
}

void Windows::remove(std::string_view label) {
    if (const auto it = entries_.find(label); it != entries_.end()) {
        // Out of the table first: the window's destructor may look at it.
        const std::unique_ptr<platform::Window> gone = std::move(it->second.window);
        entries_.erase(it);
    }
}

Windows::Entry* Windows::find(std::string_view label) {
    const auto it = entries_.find(label);
    return it == entries_.end() ? nullptr : &it->second;
}

const Windows::Entry* Windows::find(std::string_view label) const {
    const auto it = entries_.find(label);
    return it == entries_.end() ? nullptr : &it->second;
}

// Copies in label order, so a caller may remove windows while walking the result.
std::vector<std::string> Windows::labels() const {
    std::vector<std::string> all;
    all.reserve(entries_.size());
    for (const auto& [label, entry] : entries_) {
        all.push_back(label);
    }
    return all;
}

} // namespace orvix
