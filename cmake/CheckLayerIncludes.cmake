# cmake -DROOT=<source tree> -P CheckLayerIncludes.cmake
# Fails when a file of framework/, game/ or app/ includes a header that is neither the standard
# library's, the operating system's (POSIX) nor the repository's own: third-party libraries sit
# behind platform/, which wraps them in the engine's own helpers. fmt and nlohmann-json also stay
# out of platform's headers: a header that included one would hand it to everything above.
file(GLOB_RECURSE files "${ROOT}/framework/*.h" "${ROOT}/framework/*.cpp" "${ROOT}/game/*.h" "${ROOT}/game/*.cpp"
     "${ROOT}/app/*.h" "${ROOT}/app/*.cpp")
set(found "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    if(header MATCHES "^[a-z_]+$"                                        # <string_view>, <cstdint>
       OR header MATCHES "^(unistd|fcntl|signal|dlfcn|poll|errno)\\.h$"
       OR header MATCHES "^(sys|netinet|arpa)/")
      continue()
    endif()
    file(RELATIVE_PATH where "${ROOT}" "${file}")
    string(APPEND found "\n  ${where}: <${header}>")
  endforeach()
endforeach()
file(GLOB_RECURSE headers "${ROOT}/platform/*.h")
foreach(file IN LISTS headers)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<(fmt|nlohmann)/")
  if(includes)
    file(RELATIVE_PATH where "${ROOT}" "${file}")
    string(APPEND found "\n  ${where}: ${includes}")
  endif()
endforeach()
# Which platform runs is the platform's own business: only the browser's back ends (the web/
# folders), the web build's compatibility headers and the GL back end's entry-point header ask.
file(GLOB_RECURSE sources "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp" "${ROOT}/framework/*.h" "${ROOT}/framework/*.cpp"
     "${ROOT}/game/*.h" "${ROOT}/game/*.cpp" "${ROOT}/app/*.h" "${ROOT}/app/*.cpp")
foreach(file IN LISTS sources)
  file(RELATIVE_PATH where "${ROOT}" "${file}")
  if(where MATCHES "^platform/(.*/)?web/" OR where STREQUAL "platform/render/gl/GLApi.h")
    continue()
  endif()
  file(STRINGS "${file}" asks REGEX "__EMSCRIPTEN__")
  if(asks)
    string(APPEND found "\n  ${where}: asks for __EMSCRIPTEN__ (a platform's back end belongs in a web/ folder)")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "includes a layer may not have (third-party code sits behind platform/, fmt and nlohmann-json only in its .cpp files):${found}")
endif()
