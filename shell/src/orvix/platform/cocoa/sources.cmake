# The AppKit + WebKit backend (Objective-C++, manual reference counting): the sources of the
# target orvix_platform and the frameworks they link.
set(orvix_platform_sources
  ${CMAKE_CURRENT_LIST_DIR}/applications.mm
  ${CMAKE_CURRENT_LIST_DIR}/directories.mm
  ${CMAKE_CURRENT_LIST_DIR}/event_loop.mm
  ${CMAKE_CURRENT_LIST_DIR}/file_manager.mm
  ${CMAKE_CURRENT_LIST_DIR}/instance.mm
  ${CMAKE_CURRENT_LIST_DIR}/menu.mm
  ${CMAKE_CURRENT_LIST_DIR}/screens.mm
  ${CMAKE_CURRENT_LIST_DIR}/system.mm
  ${CMAKE_CURRENT_LIST_DIR}/title_bar_double_click.mm
  ${CMAKE_CURRENT_LIST_DIR}/window.mm
  ${CMAKE_CURRENT_LIST_DIR}/window_operations.mm)
# A development build's additions: the inspector, and the page reloaded when its files change.
set(orvix_platform_dev_sources ${CMAKE_CURRENT_LIST_DIR}/development.mm)
# Texts from Foundation are converted to UTF-8 by the shell's own pure function (orvix_assets).
set(orvix_platform_libraries "-framework AppKit" "-framework WebKit" orvix_assets)
if(ORVIX_DEV)
  list(APPEND orvix_platform_libraries "-framework CoreServices")
endif()
