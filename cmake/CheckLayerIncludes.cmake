# cmake -DROOT=<source tree> -P CheckLayerIncludes.cmake
# The layers' include rules, on the sources themselves:
# - Direction: dependencies point down, app → game → framework → platform, and inside the game
#   play → screens → services. platform/ includes only platform/; framework/ only framework/ and
#   platform/; game/services only itself, framework/ and platform/; game/screens also services;
#   game/play also screens; tools/ and examples/ neither game/ nor app/; none of them tests/.
# - Third parties: a file of framework/, game/ or app/ includes no header that is neither the
#   standard library's, the operating system's (POSIX) nor the repository's own: third-party
#   libraries sit behind platform/, which wraps them in the engine's own helpers. fmt and
#   nlohmann-json also stay out of platform's headers: a header that included one would hand it to
#   everything above.
# cmake/TestLayerIncludes.cmake plants an include against each rule and sees this check fail.
set(found "")

# --- Direction ---------------------------------------------------------------------------------
# Each folder, the first match winning, and the repository folders its files may include.
set(rules
  "platform/=platform"
  "framework/=platform|framework"
  "game/services/=platform|framework|game/services"
  "game/screens/=platform|framework|game/services|game/screens"
  "game/play/=platform|framework|game/services|game/screens|game/play"
  "game/=platform|framework|game"
  "app/=platform|framework|game|app"
  "tools/=platform|framework|tools"
  "examples/=platform|framework|examples")
file(GLOB_RECURSE sources "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp" "${ROOT}/framework/*.h" "${ROOT}/framework/*.cpp"
     "${ROOT}/game/*.h" "${ROOT}/game/*.cpp" "${ROOT}/app/*.h" "${ROOT}/app/*.cpp" "${ROOT}/tools/*.h" "${ROOT}/tools/*.cpp"
     "${ROOT}/examples/*.h" "${ROOT}/examples/*.cpp")
foreach(file IN LISTS sources)
  file(RELATIVE_PATH where "${ROOT}" "${file}")
  set(allowed "")
  foreach(rule IN LISTS rules)
    string(REPLACE "=" ";" parts "${rule}")
    list(GET parts 0 folder)
    if(where MATCHES "^${folder}")
      list(GET parts 1 allowed)
      break()
    endif()
  endforeach()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform|framework|game|app|tools|tests|examples)/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "^(${allowed})/")
      string(APPEND found "\n  ${where} includes ${header}")
    endif()
  endforeach()
endforeach()

# --- Third parties -----------------------------------------------------------------------------
file(GLOB_RECURSE files "${ROOT}/framework/*.h" "${ROOT}/framework/*.cpp" "${ROOT}/game/*.h" "${ROOT}/game/*.cpp"
     "${ROOT}/app/*.h" "${ROOT}/app/*.cpp")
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
  message(FATAL_ERROR "includes a layer may not have (dependencies point down: app, game (play, screens, services), "
                      "framework, platform; third-party code sits behind platform/, fmt and nlohmann-json only in its "
                      ".cpp files):${found}")
endif()
