# Installing Kāvo (the component kavo), and its Debian package: `cpack -G DEB` in the build
# directory, or the target "package". Only the app's own files are installed: the
# executable, its desktop entry, its AppStream metadata (for software centers), its icons
# and the typeface's licence (the typeface is inside the executable).
include(GNUInstallDirs)

# A development build reads the page from its source folder and carries the engine's
# inspector: it is never packaged or installed as the app. First, so that nothing is
# installed before the refusal.
if(ORVIX_DEV)
  install(CODE [[message(FATAL_ERROR "kavo: this tree is a development build (ORVIX_DEV=ON), which is not packaged or installed as the app: configure another tree without it")]]
          COMPONENT kavo)
endif()

install(TARGETS kavo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kavo)
install(FILES packaging/com.you.kavo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT kavo)
install(FILES packaging/com.you.kavo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT kavo)
foreach(size 16 32 48 64 128 256 512)
  install(FILES icons/png/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kavo.png COMPONENT kavo)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/third_party/rubik/OFL.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME Rubik-OFL.txt COMPONENT kavo)

set(CPACK_GENERATOR DEB)
# The app's files only, not the shell's development package installed beside them.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};kavo;/")
set(CPACK_PACKAGE_NAME kavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One big cryptographically random number")
set(CPACK_PACKAGE_DESCRIPTION
    "A window that shows one large random number, drawn from the system's\n\
cryptographic source. Tap or click for a new one; drag up or down to move the\n\
upper bound, which is remembered between runs.")
set(CPACK_PACKAGE_CONTACT "you <you@example.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The dependencies are the packages of the shared libraries the executable links,
# found by dpkg-shlibdeps, so they follow whatever the build linked against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides them, what the engine starts the web process's sandbox with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bubblewrap, xdg-dbus-proxy")
# Symbols are of no use to the package's users.
set(CPACK_STRIP_FILES ON)
if(ORVIX_DEV)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/packaging/refuse_development.cmake)
endif()
include(CPack)
