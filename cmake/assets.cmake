# Embedded assets: the library that looks them up and answers the page scheme, and the host
# tool that packs a folder into a compiled-in table (orvix_add_assets, in orvix_app.cmake).

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _orvix_root)

# The executable only decodes; the encoder stays in the host tool. On a Mac the decoder is built
# into the app, which then needs no library outside the system (third_party/brotli); elsewhere
# it is the system's.
if(APPLE)
  add_subdirectory("${_orvix_root}/third_party/brotli" "${CMAKE_BINARY_DIR}/third_party/brotli")
  set(_orvix_brotlidec orvix_brotlidec)
else()
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
  set(_orvix_brotlidec PkgConfig::BROTLIDEC)
endif()

set(_orvix_serving "${_orvix_root}/shell/src/orvix/serving")
add_library(orvix_assets STATIC "${_orvix_serving}/assets.cpp" "${_orvix_serving}/content_type.cpp"
                                "${_orvix_serving}/origin.cpp" "${_orvix_serving}/percent_decode.cpp"
                                "${_orvix_serving}/utf8.cpp" "${_orvix_serving}/utf16.cpp")
add_library(orvix::assets ALIAS orvix_assets)
set_target_properties(orvix_assets PROPERTIES EXPORT_NAME assets)
target_include_directories(orvix_assets PUBLIC "$<BUILD_INTERFACE:${_orvix_root}/shell/include>"
                                               "$<BUILD_INTERFACE:${_orvix_root}/shell/src>"
                                               "$<INSTALL_INTERFACE:include>")
target_link_libraries(orvix_assets PRIVATE $<BUILD_INTERFACE:orvix_warnings> ${_orvix_brotlidec})

add_executable(orvix_pack_assets "${_orvix_root}/shell/tools/pack_assets.cpp")
add_executable(orvix::pack_assets ALIAS orvix_pack_assets)
set_target_properties(orvix_pack_assets PROPERTIES EXPORT_NAME pack_assets
                                                   OUTPUT_NAME orvix-pack-assets)
target_link_libraries(orvix_pack_assets PRIVATE orvix_warnings PkgConfig::BROTLI)
# A host tool runs only where it is built, with the libraries found there (Homebrew's have that
# machine's architecture alone): it is built for that machine, not for the app's architectures.
set_target_properties(orvix_pack_assets PROPERTIES OSX_ARCHITECTURES ${CMAKE_HOST_SYSTEM_PROCESSOR})
