# Command permissions: the run-time tables and check (orvix_acl), and the build-time resolver
# (orvix_acl_resolve and the host tool orvix-acl-resolve), which orvix_add_permissions (in
# orvix_app.cmake) runs to turn an app's capability and the group manifests into a
# compiled-in permission set. The shell's own manifests are in shell/permissions.

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH ORVIX_ACL_ROOT)

# What the running program links: constant tables, the access check and the scope lookup.
add_library(orvix_acl STATIC
  ${ORVIX_ACL_ROOT}/shell/src/orvix/permissions/acl.cpp
  ${ORVIX_ACL_ROOT}/shell/src/orvix/permissions/acl_glob.cpp)
add_library(orvix::acl ALIAS orvix_acl)
set_target_properties(orvix_acl PROPERTIES EXPORT_NAME acl)
target_include_directories(orvix_acl PUBLIC "$<BUILD_INTERFACE:${ORVIX_ACL_ROOT}/shell/include>"
                                            "$<BUILD_INTERFACE:${ORVIX_ACL_ROOT}/shell/src>"
                                            "$<INSTALL_INTERFACE:include>")
target_link_libraries(orvix_acl PRIVATE $<BUILD_INTERFACE:orvix_warnings>)

# Reading manifests and capabilities, resolving and emitting C++: build time only, so it lives
# with the host tool under shell/tools/ and the app never links it. The tests link it too.
add_library(orvix_acl_resolve STATIC
  ${ORVIX_ACL_ROOT}/shell/tools/acl/parse.cpp
  ${ORVIX_ACL_ROOT}/shell/tools/acl/resolve.cpp
  ${ORVIX_ACL_ROOT}/shell/tools/acl/emit.cpp)
target_include_directories(orvix_acl_resolve PUBLIC ${ORVIX_ACL_ROOT}/shell/tools)
target_link_libraries(orvix_acl_resolve PUBLIC nlohmann_json::nlohmann_json PRIVATE orvix_warnings)

add_executable(orvix_acl_tool ${ORVIX_ACL_ROOT}/shell/tools/acl/main.cpp)
add_executable(orvix::acl_resolve ALIAS orvix_acl_tool)
set_target_properties(orvix_acl_tool PROPERTIES OUTPUT_NAME orvix-acl-resolve EXPORT_NAME acl_resolve)
target_link_libraries(orvix_acl_tool PRIVATE orvix_acl_resolve orvix_warnings)
# Like the asset packer, a host tool: built for the machine that builds the app.
set_target_properties(orvix_acl_resolve orvix_acl_tool PROPERTIES
                      OSX_ARCHITECTURES ${CMAKE_HOST_SYSTEM_PROCESSOR})

set(ORVIX_MANIFEST_DIR ${ORVIX_ACL_ROOT}/shell/permissions)
