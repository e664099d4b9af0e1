#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orvix::platform::linux_desktop {

// The character a shortcut matches for a key, as other desktop apps match it: the active
// layout's own when it is a Latin one; else the Latin letter the same physical key gives in
// another layout of the keymap (Ctrl and the Q key is Ctrl+Q with a Russian layout active);
// else, when the keymap holds no Latin layout, the letter the key bears on a US keyboard, or,
// for a key that is no letter key there (a virtual keyboard's own codes), the letter on the
// key that bears this character in its script's standard layout (й and the Q key).
// `own` is the layout's character (0 for a key without one: F11, Escape); `elsewhere`, the
// characters of the same key's unshifted level in the keymap's other layouts, in their
// order; `keycode`, the key's hardware code (the kernel's key code + 8, on X11 and Wayland).
std::optional<char> shortcut_character(char32_t own, const std::vector<char32_t>& elsewhere,
                                       std::uint16_t keycode);

// Whether the layout's own character is the shortcut's, with no need to look elsewhere.
bool names_shortcut_itself(char32_t own);

} // namespace orvix::platform::linux_desktop
