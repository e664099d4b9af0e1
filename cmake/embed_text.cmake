# Turns text files into a header of string constants:
#   cmake -DOUT=<header> -DNAMESPACE=<ns> -DFILES=<a.js;b.js> -P embed_text.cmake
# Each file becomes `inline constexpr std::string_view <stem>` (dashes become "_").
set(body "#pragma once\n// Generated from the files named below; edit those instead.\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n")
foreach(file IN LISTS FILES)
  get_filename_component(stem "${file}" NAME_WE)
  string(REPLACE "-" "_" stem "${stem}")
  file(READ "${file}" text)
  string(FIND "${text}" ")orvix_text\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} contains the raw-string delimiter")
  endif()
  get_filename_component(name "${file}" NAME)
  string(APPEND body "\n// ${name}\ninline constexpr std::string_view ${stem} = R\"orvix_text(${text})orvix_text\";\n")
endforeach()
string(APPEND body "\n} // namespace ${NAMESPACE}\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
