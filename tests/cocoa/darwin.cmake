# The tree configured on Linux as a Mac configures it: CMake's Darwin platform (APPLE is true,
# the macOS backend and the bundle are chosen, CMAKE_OSX_ARCHITECTURES applies), compiled by
# clang for x86_64-apple-macos<deployment target> against LLVM's C++ library. Nothing here
# links for a Mac (there is no Apple linker), so the checks that use it read the configuration
# and compile; every link step only marks its output done.
#
# Cache variables the checks give:
#   ORVIX_MAC_INCLUDE  a folder searched before the C++ library's own: its __config_site with
#                      the vendor availability markup on, as Apple's library has it
#   ORVIX_HOST_TOOLS   the build tools built for this machine: the generation steps run these in
#                      place of the Mac ones, which cannot run here
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_mac_target x86_64-apple-macos${CMAKE_OSX_DEPLOYMENT_TARGET})
foreach(language C CXX OBJCXX)
  set(CMAKE_${language}_COMPILER /usr/bin/clang++-16)
  set(CMAKE_${language}_COMPILER_TARGET ${_mac_target})
endforeach()
set(CMAKE_C_COMPILER /usr/bin/clang-16)
set(CMAKE_INSTALL_NAME_TOOL /bin/true)
# For more than one architecture CMake looks for each one's SDK, and there is none here: the SDK
# is named as Xcode's is, which ends the search (such a configuration is only read, never
# compiled: clang would look for that folder).
list(LENGTH CMAKE_OSX_ARCHITECTURES _mac_architectures)
if(_mac_architectures GREATER 1)
  set(CMAKE_OSX_SYSROOT macosx)
endif()
# Probes compile only; the C library holds the threads, as on a Mac.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_HAVE_LIBC_PTHREAD 1 CACHE INTERNAL "")
# Packages (the test framework, the JSON library) are the Debian ones.
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)

# Clang's Darwin driver knows no Linux headers: glibc's own folder is named, with the few Darwin
# headers that glibc lacks (darwin_include/), and glibc's macros that clash with Darwin's (the
# nullability words, the ctype shortcuts on a locale object) are left out.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVIX_MAC_INCLUDE)
if(ORVIX_MAC_INCLUDE)
  set(_mac_headers "-isystem ${ORVIX_MAC_INCLUDE} -isystem ${CMAKE_CURRENT_LIST_DIR}/darwin_include")
  set(_mac_headers "${_mac_headers} -isystem /usr/include/x86_64-linux-gnu")
  set(_mac_headers "${_mac_headers} -D_GNU_SOURCE -D__NO_CTYPE -U__nonnull -U__nullable")
  set(CMAKE_C_FLAGS_INIT "${_mac_headers}")
  set(CMAKE_CXX_FLAGS_INIT "${_mac_headers}")
endif()

# Compiling is the check: no object is written (a probe of the configuration still writes its).
if(NOT CMAKE_IN_TRY_COMPILE)
  foreach(language C CXX)
    set(CMAKE_${language}_COMPILE_OBJECT
        "<CMAKE_${language}_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -fsyntax-only -o <OBJECT> -c <SOURCE>")
  endforeach()
endif()
# The backend's Objective-C++ needs Apple's SDK, which is not here: cocoa_compile_check compiles
# it against GNUstep's AppKit instead, and here its objects are only marked done.
set(CMAKE_OBJCXX_COMPILE_OBJECT "${CMAKE_COMMAND} -E touch <OBJECT>")
foreach(language C CXX OBJCXX)
  set(CMAKE_${language}_LINK_EXECUTABLE "${CMAKE_COMMAND} -E touch <TARGET>")
  set(CMAKE_${language}_CREATE_STATIC_LIBRARY "${CMAKE_COMMAND} -E touch <TARGET>")
endforeach()
if(ORVIX_HOST_TOOLS)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/host_tool.sh ${ORVIX_HOST_TOOLS} --)
endif()
