# The shell as a CMake package for other apps: `cmake --install <build> --component orvix`
# puts the libraries, the public headers, the two host tools, the command manifests and
# orvixConfig.cmake under the prefix; an app then takes it with find_package(orvix) and
# orvix_add_app(). Kāvo's Debian package takes none of it (its files are the kavo component).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# With whole-program optimization GCC writes only its intermediate code into the objects; the
# installed archives carry machine code beside it, so that an app built without it, or with
# another compiler, links them too.
if(orvix_ipo_supported AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(library orvix orvix_platform orvix_assets orvix_acl)
    target_compile_options(${library} PRIVATE $<$<CONFIG:MinSizeRel>:-ffat-lto-objects>)
  endforeach()
endif()

set(orvix_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/orvix)
set(orvix_installed orvix orvix_platform orvix_assets orvix_acl orvix_pack_assets orvix_acl_tool)
# The brotli decoder built into the shell on a Mac goes with the library that links it.
if(TARGET orvix_brotlidec)
  list(APPEND orvix_installed orvix_brotlidec)
endif()
install(TARGETS ${orvix_installed}
        EXPORT orvixTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT orvix
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT orvix)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/orvix DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT orvix)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/permissions/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvix/permissions COMPONENT orvix)
install(EXPORT orvixTargets NAMESPACE orvix:: DESTINATION ${orvix_cmake_dir} COMPONENT orvix)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/orvixConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/orvixConfig.cmake
                              INSTALL_DESTINATION ${orvix_cmake_dir}
                              PATH_VARS CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/orvixConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orvixConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/orvixConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/orvix_app.cmake
        DESTINATION ${orvix_cmake_dir} COMPONENT orvix)
