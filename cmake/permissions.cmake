# Command permissions: the run-time tables and check (orvix_acl), the build-time resolver
# (orvix_acl_resolve and the host tool orvix-acl-resolve), and orvix_add_permissions, which
# turns an app's capability and the group manifests into a compiled-in permission set.

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH ORVIX_ACL_ROOT)

# What the running program links: constant tables, the access check and the scope lookup.
add_library(orvix_acl STATIC
  ${ORVIX_ACL_ROOT}/shell/src/orvix/acl.cpp
  ${ORVIX_ACL_ROOT}/shell/src/orvix/acl_glob.cpp)
target_include_directories(orvix_acl PUBLIC ${ORVIX_ACL_ROOT}/shell/src)
target_link_libraries(orvix_acl PRIVATE orvix_warnings)

# Reading manifests and capabilities, resolving and emitting C++: build time only, so it lives
# with the host tool under shell/build/ and the app never links it. The tests link it too.
add_library(orvix_acl_resolve STATIC
  ${ORVIX_ACL_ROOT}/shell/build/acl/parse.cpp
  ${ORVIX_ACL_ROOT}/shell/build/acl/resolve.cpp
  ${ORVIX_ACL_ROOT}/shell/build/acl/emit.cpp)
target_include_directories(orvix_acl_resolve PUBLIC ${ORVIX_ACL_ROOT}/shell/build)
target_link_libraries(orvix_acl_resolve PUBLIC nlohmann_json::nlohmann_json PRIVATE orvix_warnings)

add_executable(orvix_acl_tool ${ORVIX_ACL_ROOT}/shell/build/acl/main.cpp)
set_target_properties(orvix_acl_tool PROPERTIES OUTPUT_NAME orvix-acl-resolve)
target_link_libraries(orvix_acl_tool PRIVATE orvix_acl_resolve orvix_warnings)

# orvix_add_permissions(<target> CAPABILITY <file> MANIFEST_DIR <dir> NAMESPACE <ns>)
#
# Resolves the capability against every *.json manifest in the directory when the project is
# built, and makes the STATIC library <target> whose header <target>.hpp declares
#   namespace <ns> { const orvix::PermissionSet& permission_set(); }
# Editing the capability or a manifest re-runs the resolver; adding or removing a manifest
# re-runs the configuration. An unknown reference fails the build, naming it and its file.
function(orvix_add_permissions target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CAPABILITY;MANIFEST_DIR;NAMESPACE" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_CAPABILITY OR NOT arg_MANIFEST_DIR OR NOT arg_NAMESPACE)
    message(FATAL_ERROR
      "orvix_add_permissions(<target> CAPABILITY <file> MANIFEST_DIR <dir> NAMESPACE <ns>)")
  endif()
  if(NOT arg_NAMESPACE MATCHES "^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")
    message(FATAL_ERROR "orvix_add_permissions: \"${arg_NAMESPACE}\" is not a C++ namespace")
  endif()
  file(GLOB manifests CONFIGURE_DEPENDS "${arg_MANIFEST_DIR}/*.json")
  if(NOT manifests)
    message(FATAL_ERROR "orvix_add_permissions: no *.json manifest in ${arg_MANIFEST_DIR}")
  endif()
  list(SORT manifests)

  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(header "${out_dir}/${target}.hpp")
  set(source "${out_dir}/${target}.cpp")
  file(MAKE_DIRECTORY "${out_dir}")
  add_custom_command(
    OUTPUT "${header}" "${source}"
    COMMAND orvix_acl_tool --capability "${arg_CAPABILITY}" --namespace "${arg_NAMESPACE}"
            --header "${header}" --source "${source}" ${manifests}
    DEPENDS orvix_acl_tool "${arg_CAPABILITY}" ${manifests}
    COMMENT "Resolving the permission set ${target}"
    VERBATIM)
  add_library(${target} STATIC "${source}" "${header}")
  target_include_directories(${target} PUBLIC "${out_dir}")
  target_link_libraries(${target} PUBLIC orvix_acl PRIVATE orvix_warnings)
endfunction()
