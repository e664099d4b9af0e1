# The unit suites and a real web view in the test process: built once, in the sanitizer tree
# of scripts/test.sh (or in a developer's tree). A sanitizer build links the sanitizers'
# options into each of them (sanitizers/default_options.cpp).

add_library(orvix_test_options INTERFACE)
if(ORVIX_SANITIZE OR ORVIX_FUZZ)
  target_sources(orvix_test_options
                 INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/sanitizers/default_options.cpp)
  target_compile_definitions(orvix_test_options INTERFACE
    ORVIX_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/sanitizers/lsan.supp")
endif()

# orvix_add_suite(<target>): a GoogleTest executable's cases, each a test.
function(orvix_add_suite target)
  target_link_libraries(${target} PRIVATE orvix_test_options)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
endfunction()

add_executable(unit_tests unit/semver_test.cpp unit/scripts_test.cpp unit/menu_test.cpp
                          unit/side_button_test.cpp)
# The Linux backends' own logic: the resize border, the shortcuts' characters, the
# single-instance handshake's decisions, the sandbox's and the stored data's.
if(ORVIX_LINUX_DESKTOP)
  target_sources(unit_tests PRIVATE unit/resize_edge_test.cpp unit/shortcut_character_test.cpp
                                    unit/activation_test.cpp unit/sandbox_test.cpp
                                    unit/stored_data_test.cpp unit/colour_scheme_test.cpp)
endif()
target_link_libraries(unit_tests PRIVATE orvix GTest::gtest_main orvix_warnings)
orvix_add_suite(unit_tests)

# The windows' own logic, which needs no toolkit: the window manager's answers counted,
# full-screen requests one at a time, the zoom state the macOS backend keeps for a window without a title bar, and how a quit the
# system asks for ends. Built on every platform.
add_executable(window_logic_tests unit/zoom_state_test.cpp unit/system_quit_test.cpp
                                  unit/state_requests_test.cpp unit/fullscreen_requests_test.cpp
                                  unit/title_bar_double_click_test.cpp)
target_include_directories(window_logic_tests PRIVATE ${CMAKE_SOURCE_DIR}/shell/src)
target_link_libraries(window_logic_tests PRIVATE GTest::gtest_main orvix_warnings)
orvix_add_suite(window_logic_tests)

add_executable(page_watch_tests unit/page_watch_test.cpp)
target_link_libraries(page_watch_tests PRIVATE kavo_app GTest::gtest_main orvix_warnings)
orvix_add_suite(page_watch_tests)

# A quit the system asks for, through the shell as the app runs it, on a stand-in for the loop;
# when the quit has waited long enough for a page.
# The window and web-view groups on a window that records what it is asked.
add_executable(window_group_tests unit/window_group_test.cpp)
target_link_libraries(window_group_tests PRIVATE orvix acl_app_permissions GTest::gtest_main
                                                 orvix_warnings)
orvix_add_suite(window_group_tests)

add_executable(shell_quit_tests unit/shell_quit_test.cpp unit/input_catch_up_test.cpp)
target_link_libraries(shell_quit_tests PRIVATE kavo_app GTest::gtest_main orvix_warnings)
orvix_add_suite(shell_quit_tests)

# Page serving: the packer, the table it generates from a fixture folder, and serve().
orvix_add_assets(orvix_fixture_assets DIR ${unit}/fixtures/assets NAMESPACE orvix_fixture)
add_executable(orvix_assets_tests
  unit/assets_allow_origin_test.cpp
  unit/assets_bad_input_test.cpp
  unit/assets_packer_test.cpp
  unit/assets_serve_test.cpp
  unit/assets_table_test.cpp
  unit/assets_utf8_test.cpp
  unit/content_type_test.cpp)
target_compile_definitions(orvix_assets_tests PRIVATE ORVIX_FIXTURE_DIR="${unit}/fixtures/assets")
target_link_libraries(orvix_assets_tests
  PRIVATE orvix_warnings orvix_fixture_assets PkgConfig::BROTLI GTest::gtest_main)
# One process for all cases: each case is quick, starting a process per case is not.
target_link_libraries(orvix_assets_tests PRIVATE orvix_test_options)
add_test(NAME orvix_assets_tests COMMAND orvix_assets_tests)

# A development build's page, served from its folder on disk: built here whether or not this
# tree is a development build.
add_executable(dev_assets_tests unit/folder_assets_test.cpp
                                ${CMAKE_SOURCE_DIR}/shell/src/orvix/dev/folder_assets.cpp)
target_include_directories(dev_assets_tests PRIVATE ${CMAKE_SOURCE_DIR}/shell/src)
target_link_libraries(dev_assets_tests PRIVATE orvix_assets PkgConfig::BROTLI GTest::gtest_main
                                               orvix_warnings)
orvix_add_suite(dev_assets_tests)

# Permissions: the app's set (defined beside the benchmarks' use of it) and fixtures.
orvix_add_permissions(acl_deny_permissions
  CAPABILITY ${acl_fixtures}/deny.json
  MANIFEST_DIR ${CMAKE_SOURCE_DIR}/shell/permissions
  NAMESPACE acl_deny)
orvix_add_permissions(acl_remote_permissions
  CAPABILITY ${acl_fixtures}/remote.json
  MANIFEST_DIR ${acl_fixtures}/manifests
  NAMESPACE acl_remote)

# An app with manifests of its own beside the shell's: its bare commands and a group of its own.
orvix_add_permissions(acl_own_permissions
  CAPABILITY ${acl_fixtures}/own_commands.json
  MANIFEST_DIR ${CMAKE_SOURCE_DIR}/shell/permissions ${acl_fixtures}/app_manifests
  NAMESPACE acl_own)

add_executable(acl_tests unit/acl_resolved_set_test.cpp unit/acl_check_test.cpp)
target_link_libraries(acl_tests PRIVATE
  acl_app_permissions acl_deny_permissions acl_remote_permissions acl_own_permissions
  GTest::gtest_main orvix_warnings)
orvix_add_suite(acl_tests)

# The resolver as a library, and its host tool run the way the build runs it.
add_executable(acl_resolve_tests unit/acl_resolve_test.cpp unit/acl_parse_numbers_test.cpp)
target_link_libraries(acl_resolve_tests PRIVATE orvix_acl_resolve GTest::gtest_main orvix_warnings)
target_compile_definitions(acl_resolve_tests PRIVATE
  ACL_TOOL="$<TARGET_FILE:orvix_acl_tool>"
  ACL_FIXTURES="${acl_fixtures}"
  ACL_MANIFESTS="${CMAKE_SOURCE_DIR}/shell/permissions")
add_dependencies(acl_resolve_tests orvix_acl_tool)
orvix_add_suite(acl_resolve_tests)

# The command bridge's pure core, the greeting and the groups that need no window.
add_executable(bridge_tests unit/ipc_test.cpp unit/greet_test.cpp unit/path_group_test.cpp
                            unit/event_group_test.cpp unit/app_group_test.cpp
                            unit/wire_readers_test.cpp unit/refusal_report_test.cpp
                            unit/long_input_test.cpp unit/typed_command_test.cpp)
target_link_libraries(bridge_tests PRIVATE kavo_app acl_app_permissions GTest::gtest_main
                                           orvix_warnings)
orvix_add_suite(bridge_tests)
# The bridge reading messages, in a program that counts every byte it allocates.
add_executable(bridge_message_tests unit/bridge_message_test.cpp)
target_link_libraries(bridge_message_tests PRIVATE kavo_app acl_app_permissions GTest::gtest_main
                                                   orvix_warnings)
orvix_add_suite(bridge_message_tests)

# What needs the Linux desktop: the opener's launcher and the file manager it asks (a session
# bus, /proc), and the toolkit's web view on a virtual display.
if(ORVIX_LINUX_DESKTOP)
  # The opener: its scope and its launcher with a fake default handler on PATH; showing items
  # on a private session bus, with a fake file manager and without any.
  add_executable(opener_tests unit/opener_scope_test.cpp unit/opener_launch_test.cpp)
  target_link_libraries(opener_tests PRIVATE orvix acl_app_permissions GTest::gtest_main
                                             orvix_warnings)
  orvix_add_suite(opener_tests)
  add_executable(fd_lister unit/fd_lister.cpp)
  target_link_libraries(fd_lister PRIVATE orvix_warnings)
  target_compile_definitions(opener_tests PRIVATE FD_LISTER="$<TARGET_FILE:fd_lister>")
  add_dependencies(opener_tests fd_lister)
  pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
  add_executable(fake_file_manager unit/fake_file_manager.cpp)
  target_link_libraries(fake_file_manager PRIVATE PkgConfig::GIO orvix_warnings)
  add_executable(opener_reveal_tests unit/opener_reveal_test.cpp)
  target_compile_definitions(opener_reveal_tests PRIVATE
    FAKE_FILE_MANAGER="$<TARGET_FILE:fake_file_manager>")
  target_link_libraries(opener_reveal_tests PRIVATE orvix GTest::gtest_main orvix_warnings
                                                    orvix_test_options)
  add_dependencies(opener_reveal_tests fake_file_manager)
  add_test(NAME opener_reveal
           COMMAND dbus-run-session --config-file=${unit}/fixtures/dbus/session.conf --
                   $<TARGET_FILE:opener_reveal_tests>)

  # A real web view in this process, driven by script evaluation: a shell built, run and
  # destroyed normally, its windows closed.
  add_executable(shell_tests shell/page_test.cpp shell/bridge_test.cpp shell/opener_test.cpp
                             shell/page_abuse_test.cpp)
  target_link_libraries(shell_tests PRIVATE kavo_app nlohmann_json::nlohmann_json GTest::gtest_main
                                            PkgConfig::WEBKIT orvix_warnings orvix_test_options)
  add_test(NAME shell_web_view COMMAND ${with_display} $<TARGET_FILE:shell_tests>)
endif()
