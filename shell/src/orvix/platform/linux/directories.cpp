/*
 * Fills KnownDirectories from GLib's lookups, where a null answer becomes empty text. Strings that
 * GLib keeps are only copied, through text() or special(); those it hands to the caller go through
 * owned(), which also frees them.
 */
#include "orvix/platform/linux/owned.hpp"
#include "orvix/platform/platform.hpp"

#include <glib.h>

namespace orvix::platform {
namespace {

std::string text(const char* value) {
    return value ? value : "";
}

// GLib returns null for a user directory that is not set up, which leaves the field empty.
std::string special(GUserDirectory directory) {
    return text(g_get_user_special_dir(directory));
}

std::string owned(gchar* value) {
    // `held` frees the string on return, after text() has copied it.
    const linux_desktop::String held(value);
    return text(held.get());
}

} // namespace

KnownDirectories known_directories(const std::string& identifier) {
    KnownDirectories d;
    d.home = text(g_get_home_dir());
    // One lookup serves both fields, so they hold the same path.
    d.data = d.local_data = text(g_get_user_data_dir());
    d.cache = text(g_get_user_cache_dir());
    d.config = text(g_get_user_config_dir());
    d.runtime = text(g_get_user_runtime_dir());
    d.temp = text(g_get_tmp_dir());
    d.audio = special(G_USER_DIRECTORY_MUSIC);
    d.desktop = special(G_USER_DIRECTORY_DESKTOP);
    d.document = special(G_USER_DIRECTORY_DOCUMENTS);
    d.download = special(G_USER_DIRECTORY_DOWNLOAD);
    d.picture = special(G_USER_DIRECTORY_PICTURES);
    d.public_share = special(G_USER_DIRECTORY_PUBLIC_SHARE);
    d.templates = special(G_USER_DIRECTORY_TEMPLATES);
    d.video = special(G_USER_DIRECTORY_VIDEOS);
    // An unpackaged app keeps its resources beside its executable.
    d.resource =
        owned(g_path_get_dirname(owned(g_file_read_link("/proc/self/exe", nullptr)).c_str()));
    d.current = owned(g_get_current_dir());
    d.identifier = identifier;
    return d;
}

} // namespace orvix::platform
