#pragma once

#include <gtk/gtk.h>
#include <string>

namespace orvix::platform::gtk {

// The key as the shell's shortcuts name it: a lower-case character or the key's name. A
// key whose character is not Latin is named by the Latin letter of the same physical key
// (see shortcut_character).
std::string shortcut_key_name(const GdkEventKey& event);

} // namespace orvix::platform::gtk
