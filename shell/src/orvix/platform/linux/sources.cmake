# What every Linux backend shares, whatever its toolkit: GLib/GIO (installed applications, the
# file manager, known directories), the system's random source and thread names, and the pure
# input logic. A backend's sources.cmake adds these to its own.
set(orvix_linux_sources
  ${CMAKE_CURRENT_LIST_DIR}/applications.cpp
  ${CMAKE_CURRENT_LIST_DIR}/directories.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/resize_edge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/shortcut_character.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system.cpp)
