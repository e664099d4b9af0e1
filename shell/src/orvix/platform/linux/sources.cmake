# What every Linux backend shares, whatever its toolkit: GLib/GIO (installed applications, the
# file manager, known directories, the sandbox's probe), the stored data kept through a full disk,
# the single-instance handshake's decisions, the page's colour scheme, the system's random source and thread names, and the pure
# input logic. A backend's sources.cmake adds these to its own.
set(orvix_linux_sources
  ${CMAKE_CURRENT_LIST_DIR}/activation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/applications.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colour_scheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/directories.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/resize_edge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/shortcut_character.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sandbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sandbox_proof.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stored_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system.cpp)
