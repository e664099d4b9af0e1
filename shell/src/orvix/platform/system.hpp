#pragma once

// What the shell needs from the operating system besides the toolkit: each backend
// implements these with its system's own calls.

#include "orvix/error.hpp"
#include "orvix/window_state/title_bar_double_click.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace orvix::platform {

// Fills `out` from the operating system's cryptographic random source.
Result<void> random_bytes(std::span<std::uint8_t> out);

// Names the calling thread as debuggers and process listings show it (the system may keep
// only a prefix of the name).
void name_current_thread(std::string_view name);

// Closes every descriptor of this process from `first` up. Safe between fork and exec.
void close_descriptors_from(int first);

// What a double click on a page's title bar does, as the user chose it where the system lets
// them choose. Main thread only.
TitleBarDoubleClick title_bar_double_click();

} // namespace orvix::platform
