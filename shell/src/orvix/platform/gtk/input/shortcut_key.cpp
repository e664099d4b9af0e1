/*
 * Names a pressed key by its own character where that will do. Otherwise it gathers what the same
 * physical key types in the other layouts and lets shortcut_character choose, falling back on
 * GDK's key name when that yields nothing.
 */
#include "orvix/platform/gtk/input/shortcut_key.hpp"

#include "orvix/platform/linux/input/shortcut_character.hpp"
#include "orvix/platform/linux/owned.hpp"

#include <vector>

namespace orvix::platform::gtk {

// The pieces every Linux backend shares: owned GLib types, the main thread, input logic.
using namespace linux_desktop;
namespace {

// The characters of the unshifted level of `keycode` in every layout but `group`.
std::vector<char32_t> in_other_layouts(guint16 keycode, guint8 group) {
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint count = 0;
    std::vector<char32_t> found;
    if (!gdk_keymap_get_entries_for_keycode(gdk_keymap_get_for_display(gdk_display_get_default()),
                                            keycode, &keys, &keyvals, &count)) {
        return found;
    }
    // The two arrays are the caller's to free and run in parallel: keyvals[i] is what keys[i]
    // produces.
    const Owned<GdkKeymapKey, g_free> own_keys(keys);
    const Owned<guint, g_free> own_keyvals(keyvals);
    for (gint i = 0; i < count; ++i) {
        // With US as group 0 and Russian as the active group 1, the key that types Cyrillic es
        // adds the Latin c of group 0.
        if (keys[i].level == 0 && keys[i].group != group) {
            found.push_back(gdk_keyval_to_unicode(gdk_keyval_to_lower(keyvals[i])));
        }
    }
    return found;
}

} // namespace

std::string shortcut_key_name(const GdkEventKey& event) {
    // Lowered so that Shift+A and A both give "a"; on_key reports Shift separately.
    const guint key = gdk_keyval_to_lower(event.keyval);
    const char32_t own = gdk_keyval_to_unicode(key);
    const auto character = shortcut_character(
        own,
        names_shortcut_itself(own) ? std::vector<char32_t>{}
                                   : in_other_layouts(event.hardware_keycode, event.group),
        event.hardware_keycode);
    if (character) {
        return std::string(1, *character);
    }
    const char* name = gdk_keyval_name(key);
    return name != nullptr ? name : "";
}

} // namespace orvix::platform::gtk
