# The GTK 3 + WebKitGTK 4.1 backend as the build sees it: a Linux desktop backend, and the
# toolkit's pkg-config packages, looked up here and by the installed package (the Wayland
# client library: a later launch tells the compositor of itself, see launch_announcement.hpp).
set(ORVIX_LINUX_DESKTOP ON)
set(ORVIX_TOOLKIT_PACKAGES gtk+-3.0 webkit2gtk-4.1 wayland-client)
