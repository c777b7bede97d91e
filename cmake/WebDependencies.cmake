# Third-party libraries of the browser build (emscripten): the libraries with no header-only form
# built for wasm from Debian's source packages by scripts/web (BH_WEB_PREFIXES), the header-only
# ones from the machine's own include folders, and what the browser provides in place of curl, SDL
# and asio. The targets carry the desktop's names, so the libraries' own CMake files stay as they are.
set(BH_WEB_PREFIXES "" CACHE STRING "Install prefixes of the libraries built for wasm (scripts/web)")
list(APPEND CMAKE_FIND_ROOT_PATH ${BH_WEB_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${BH_WEB_PREFIXES})

# One exception model for every file: the engine reports platform errors as C++ exceptions. The
# browser's own (WebAssembly exception handling) costs nothing until something throws; emscripten's
# emulation in JavaScript would route every call that may throw through JavaScript.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Header-only libraries: one folder of links to them, so the build never sees the machine's own
# C library headers.
set(BH_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${BH_WEB_HEADERS}")
foreach(entry glm fmt nlohmann utf8 utf8.h utf8cpp stb tweeny)
  if(NOT EXISTS "${BH_WEB_HEADERS}/${entry}")
    file(CREATE_LINK "/usr/include/${entry}" "${BH_WEB_HEADERS}/${entry}" SYMBOLIC)
  endif()
endforeach()

function(bh_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()

bh_header_library(glm::glm "${BH_WEB_HEADERS}")
bh_header_library(nlohmann_json::nlohmann_json "${BH_WEB_HEADERS}")
bh_header_library(utf8cpp "${BH_WEB_HEADERS}")
bh_header_library(fmt::fmt "${BH_WEB_HEADERS}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
bh_header_library(stb_headers "${BH_WEB_HEADERS}/stb")
bh_header_library(tweeny_headers "${BH_WEB_HEADERS}/tweeny")

# stb's implementations, compiled once (Debian's libstb is a shared library for the machine).
file(WRITE "${CMAKE_BINARY_DIR}/web-stb.c"
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
  "#define STB_RECT_PACK_IMPLEMENTATION\n#include <stb_rect_pack.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
add_library(stb STATIC "${CMAKE_BINARY_DIR}/web-stb.c")
target_link_libraries(stb PRIVATE stb_headers)

# No threads in the browser build (see platform/host/web/README.md): the engine's threads have
# main-thread forms there.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Built for wasm from source packages.
function(bh_web_library name header)
  cmake_parse_arguments(ARG "" "" "LIBS;SUFFIXES" ${ARGN})
  find_path(${name}_INCLUDE ${header} PATH_SUFFIXES ${ARG_SUFFIXES} REQUIRED NO_CMAKE_SYSTEM_PATH)
  set(paths)
  foreach(lib IN LISTS ARG_LIBS)
    find_library(${name}_${lib}_LIBRARY ${lib} REQUIRED NO_CMAKE_SYSTEM_PATH)
    list(APPEND paths ${${name}_${lib}_LIBRARY})
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${${name}_INCLUDE})
  target_link_libraries(${name} INTERFACE ${paths})
endfunction()

bh_web_library(web_zlib zlib.h LIBS z)
bh_web_library(PkgConfig::LIBZIP zip.h LIBS zip)
target_link_libraries(PkgConfig::LIBZIP INTERFACE web_zlib)
bh_web_library(PkgConfig::VORBISFILE vorbis/vorbisfile.h LIBS vorbisfile vorbis ogg)
find_path(web_ogg_INCLUDE ogg/ogg.h REQUIRED NO_CMAKE_SYSTEM_PATH)
target_include_directories(PkgConfig::VORBISFILE SYSTEM INTERFACE ${web_ogg_INCLUDE})
bh_web_library(bullet_libs btBulletDynamicsCommon.h SUFFIXES bullet LIBS BulletDynamics BulletCollision LinearMath)
bh_web_library(web_md md5.h LIBS md)
bh_web_library(PkgConfig::UTF8PROC utf8proc.h LIBS utf8proc)
target_compile_definitions(PkgConfig::UTF8PROC INTERFACE UTF8PROC_STATIC)
bh_web_library(imgui_lib imgui.h SUFFIXES imgui LIBS imgui)
target_compile_definitions(imgui_lib INTERFACE IMGUI_IMPL_OPENGL_ES3)

# The web's MD5 (libmd); the desktop's comes from OpenSSL.
add_library(OpenSSL::Crypto INTERFACE IMPORTED GLOBAL)
target_link_libraries(OpenSSL::Crypto INTERFACE web_md)

# What the browser provides: WebGL2 for GL, fetch for curl, Web Audio for the mixer, its own
# events for SDL. The names stay, empty, so the libraries' CMake files need no second form.
foreach(target CURL::libcurl SDL2::SDL2 PkgConfig::SDL2_MIXER PkgConfig::EPOXY asio_headers
               BridgeHerdDeps::curl_headers BridgeHerdDeps::sdl2_mixer_headers)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
endforeach()

# The web's own C++20 gaps in Debian's emscripten libc++ (platform/compat/web).
add_library(bh_web_compat INTERFACE)
target_include_directories(bh_web_compat SYSTEM INTERFACE "${CMAKE_SOURCE_DIR}/platform/compat/web")
# The coroutine header above, and the $0 arguments of emscripten's inline JavaScript (EM_ASM).
target_compile_options(bh_web_compat INTERFACE -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)

# Warnings for our own code only.
add_library(bh_warnings INTERFACE)
target_compile_options(bh_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(BH_WERROR)
  target_compile_options(bh_warnings INTERFACE -Werror)
endif()
target_link_libraries(bh_warnings INTERFACE bh_web_compat)
