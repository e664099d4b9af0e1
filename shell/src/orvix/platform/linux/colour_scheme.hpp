#pragma once

// The colour scheme a Linux web view gives its page (`prefers-color-scheme`), decided as the
// engine (WebKitGTK) decides it: from the toolkit's settings and the theme named where the
// toolkit starts, not from the theme's colours. A dark theme that is named but not installed
// still makes the page dark, though the toolkit then draws with its light default; a dark
// theme whose name does not say so leaves the page light.

#include <string_view>

namespace orvix::platform::linux_desktop {

// `prefer_dark`: the setting gtk-application-prefer-dark-theme; `theme_name`: gtk-theme-name;
// `theme_at_start`: GTK_THEME of the environment ("name:variant"), empty when unset.
bool page_is_dark(bool prefer_dark, std::string_view theme_name, std::string_view theme_at_start);

} // namespace orvix::platform::linux_desktop
