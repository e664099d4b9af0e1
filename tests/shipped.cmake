# What tests the executable as it ships: built once, in the optimized tree of scripts/test.sh
# (or in a developer's tree).

# The bridge scripts in a bare script context with a fake shell.
add_test(NAME bridge_scripts COMMAND node --test ${CMAKE_CURRENT_SOURCE_DIR}/unit/js/)

# What drives the Linux desktop's build: its toolkit on a virtual display, the Debian package,
# Wayland. A macOS build has none of it.
if(ORVIX_LINUX_DESKTOP)
  # Start-up failures, each provoked for real in a small app built on the shell library.
  add_executable(failing_app startup/failing_app.cpp)
  target_link_libraries(failing_app PRIVATE kavo_app orvix_warnings)
  add_executable(startup_failure_test startup/startup_failure_test.cpp)
  target_compile_definitions(startup_failure_test PRIVATE FAILING_APP="$<TARGET_FILE:failing_app>")
  target_link_libraries(startup_failure_test PRIVATE GTest::gtest_main orvix_warnings)
  add_dependencies(startup_failure_test failing_app)
  add_test(NAME startup_failures COMMAND ${with_display} $<TARGET_FILE:startup_failure_test>)

  # The real executable on a virtual display with a window manager.
  add_test(NAME e2e_window
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.sh
                   $<TARGET_FILE:kavo>)
  # The stored bound through a full disk and a read-only data folder, on file systems of the
  # test's own.
  add_test(NAME e2e_storage_full
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/storage_full_test.sh
                   $<TARGET_FILE:kavo>)
  set_tests_properties(e2e_storage_full PROPERTIES SKIP_RETURN_CODE 77)
  # The web process in the engine's sandbox: a mount namespace of its own, no home folder.
  add_test(NAME e2e_sandbox
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sandbox_test.sh
                   $<TARGET_FILE:kavo>)
  set_tests_properties(e2e_sandbox PROPERTIES SKIP_RETURN_CODE 77)
  # Where the sandbox cannot come up (a container, a stale accessibility bus): the page, one line.
  add_test(NAME e2e_sandbox_fallback
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sandbox_fallback_test.sh
                   $<TARGET_FILE:kavo>)
  set_tests_properties(e2e_sandbox_fallback PROPERTIES SKIP_RETURN_CODE 77)
  add_test(NAME e2e_web_process_crash
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/web_process_crash_test.sh
                   $<TARGET_FILE:kavo>)
  # The page's title bar, its buttons, moving the window by it, side buttons and shortcuts.
  add_test(NAME e2e_title_bar
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/title_bar_test.sh
                   $<TARGET_FILE:kavo>)
  # Ctrl+Q right after a drag keeps the drag on a busy machine.
  add_test(NAME e2e_quit_under_load
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/quit_under_load_test.sh
                   $<TARGET_FILE:kavo>)
  # The Debian package: its fields and files, and the app unpacked from it on a virtual display.
  add_test(NAME e2e_package
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/package_test.sh
                   ${CMAKE_BINARY_DIR})
  # A link dropped from another program leaves the page and its number in place.
  add_test(NAME e2e_drop
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/drop_test.sh
                   $<TARGET_FILE:kavo>)
  # A development build is refused by packaging.
  add_test(NAME package_development_refused
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/development_package_test.sh
                   ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/development_package)
  # The keyboard, the hovered icon's colour in both schemes, the app read through AT-SPI, and
  # what Orca says of it.
  foreach(name keys hover accessibility orca single_instance)
    add_test(NAME e2e_${name}
             COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${name}_test.sh
                     $<TARGET_FILE:kavo>)
  endforeach()
  # The accessibility reader's walk over nodes that vanish while it reads them.
  add_test(NAME e2e_atspi_reader COMMAND /usr/bin/python3
                                         ${CMAKE_CURRENT_SOURCE_DIR}/e2e/atspi_reader_test.py)

  # The window's first frames in both schemes (from the mapping on, read by a small client
  # of the display), shortcuts on other layouts, and its resize border, whose cursors a
  # small reader of the pointer's cursor names.
  pkg_check_modules(XFIXES REQUIRED IMPORTED_TARGET xfixes x11)
  add_executable(mapped_colours e2e/mapped_colours.cpp)
  target_link_libraries(mapped_colours PRIVATE PkgConfig::XFIXES orvix_warnings)
  add_test(NAME e2e_first_frame
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/first_frame_test.sh
                   $<TARGET_FILE:kavo> $<TARGET_FILE:mapped_colours>)
  add_test(NAME e2e_keyboard_layout
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/keyboard_layout_test.sh
                   $<TARGET_FILE:kavo>)
  add_executable(pointer_cursor e2e/pointer_cursor.cpp)
  target_link_libraries(pointer_cursor PRIVATE PkgConfig::XFIXES orvix_warnings)
  add_test(NAME e2e_resize_border
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/resize_border_test.sh
                   $<TARGET_FILE:kavo> $<TARGET_FILE:pointer_cursor>)

  # The real executable on two Wayland compositors, with the same cases: headless sway, driven
  # by a virtual pointer and keyboard, and GNOME's mutter nested on a virtual X display, driven
  # through that display. Each starts its own, so the two run side by side.
  pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
  add_executable(virtual_pointer wayland/virtual_pointer.cpp)
  target_link_libraries(virtual_pointer PRIVATE PkgConfig::WAYLAND_CLIENT orvix_warnings)
  add_test(NAME e2e_wayland
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland/kavo_test.sh sway $<TARGET_FILE:kavo>
                   $<TARGET_FILE:virtual_pointer>)
  # The second example on sway: what Wayland lets it do with a second window, and its events.
  add_test(NAME e2e_wayland_example_windows
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland/windows_test.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR}/examples/windows)
  add_test(NAME e2e_wayland_mutter
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland/kavo_test.sh mutter $<TARGET_FILE:kavo>
                   $<TARGET_FILE:virtual_pointer>)
  add_test(NAME e2e_single_instance_wayland
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/single_instance_wayland_test.sh
                   $<TARGET_FILE:kavo>)
  # Launched again through its desktop entry under mutter, Kāvo comes in front of a focused window.
  add_test(NAME e2e_launch_again_mutter
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland/launch_again_test.sh $<TARGET_FILE:kavo>)
  # The undecorated window's drop shadow on screen, under mutter as a Wayland compositor and as
  # a compositing X11 window manager.
  foreach(display_server wayland x11)
    add_test(NAME e2e_shadow_${display_server}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland/shadow_test.sh ${display_server}
                     $<TARGET_FILE:kavo>)
  endforeach()

  # Another app on the shell: the package installed from this tree, the example built against
  # it in a tree of its own, then run.
  add_test(NAME e2e_example
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/example/hello_test.sh
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/examples/hello ${CMAKE_SOURCE_DIR})

  # The second example: a window opened while it runs, and events between native code and pages.
  add_test(NAME e2e_example_windows
           COMMAND ${with_display} ${CMAKE_CURRENT_SOURCE_DIR}/example/windows_test.sh
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/examples/windows)

  # Window operations against the real window manager, driven from outside with xdotool. Timed
  # against the window manager's answers, so built as the app ships rather than instrumented.
  add_executable(window_ops_tests shell/window_ops_test.cpp)
  target_link_libraries(window_ops_tests PRIVATE kavo_app nlohmann_json::nlohmann_json
                                                 GTest::gtest_main orvix_warnings)
  add_test(NAME shell_window_ops COMMAND ${with_display} $<TARGET_FILE:window_ops_tests>)
  # The longest suites (their seconds on two cores) start first: a fresh tree has no timings
  # of its own yet, and one left to run alone at the end would make the run that much longer.
  set_tests_properties(shell_window_ops PROPERTIES COST 90)
  set_tests_properties(e2e_example PROPERTIES COST 75)
  set_tests_properties(e2e_wayland_mutter PROPERTIES COST 65)
  set_tests_properties(e2e_wayland PROPERTIES COST 50)

  # The window and web-view groups' commands from a page, read back from the window manager,
  # windows opened while the app runs, and events between native code and pages.
  orvix_add_permissions(every_window_command_permissions
    CAPABILITY ${CMAKE_CURRENT_SOURCE_DIR}/unit/fixtures/acl/every_window_command.json
    MANIFEST_DIR ${CMAKE_SOURCE_DIR}/shell/permissions
    NAMESPACE every_window_command)
  add_executable(window_commands_tests shell/window_commands_test.cpp)
  target_link_libraries(window_commands_tests PRIVATE kavo_app every_window_command_permissions
                                                      nlohmann_json::nlohmann_json
                                                      GTest::gtest_main orvix_warnings)
  add_test(NAME shell_window_commands
           COMMAND ${with_display} $<TARGET_FILE:window_commands_tests>)
endif()

# The page in headless Chromium.
add_test(NAME page COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/page/run.sh)
set_tests_properties(page PROPERTIES COST 55)

# The tree is formatted.
add_test(NAME format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format.sh)

# The macOS backend, compiled against GNUstep; its menu run on a virtual display.
add_subdirectory(cocoa)
