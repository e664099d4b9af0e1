# The GTK 3 + WebKitGTK 4.1 backend: the sources of the target orvix_platform and the
# toolkit libraries they link (looked up in the top-level CMakeLists.txt).
# The pieces every Linux backend shares come first.
include(${CMAKE_CURRENT_LIST_DIR}/../linux/sources.cmake)
set(orvix_platform_sources
  ${orvix_linux_sources}
  ${CMAKE_CURRENT_LIST_DIR}/event_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/resize_grip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/shortcut_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch_announcement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_background.cpp
  ${CMAKE_CURRENT_LIST_DIR}/single_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wayland.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_shadow.cpp)
# A development build's additions: the inspector, and the page reloaded when its files change.
set(orvix_platform_dev_sources ${CMAKE_CURRENT_LIST_DIR}/development.cpp)
set(orvix_platform_libraries PkgConfig::WEBKIT)
