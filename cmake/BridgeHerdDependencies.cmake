# The third-party libraries the engine's and the framework's libraries link, all from Debian
# packages (scripts/setup installs them). The build includes this file, and so does the installed
# package (BridgeHerdConfig.cmake) before it reads its targets: there a library that is missing
# makes find_package(BridgeHerd) fail and name it, instead of failing the consumer's configure.
#
# Libraries without CMake targets of their own get imported ones here, under BridgeHerdDeps::, so
# the installed targets can name them; the build knows them by their older names too (aliases).
if(BH_FROM_PACKAGE)
  include(CMakeFindDependencyMacro)
endif()

macro(bh_find_package)
  if(BH_FROM_PACKAGE)
    find_dependency(${ARGV})
  else()
    find_package(${ARGV} REQUIRED)
  endif()
endmacro()

# pkg-config modules: PkgConfig::<prefix>.
macro(bh_find_pkg_module prefix module)
  if(BH_FROM_PACKAGE)
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
    if(NOT ${prefix}_FOUND)
      set(BridgeHerd_NOT_FOUND_MESSAGE "BridgeHerd needs the pkg-config module ${module}, which was not found")
      set(BridgeHerd_FOUND FALSE)
      return()
    endif()
  else()
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
  endif()
endmacro()

# A header or library the packages name no target for; fails the package like the above.
macro(bh_require var what)
  if(NOT ${var})
    if(BH_FROM_PACKAGE)
      set(BridgeHerd_NOT_FOUND_MESSAGE "BridgeHerd needs ${what}, which was not found")
      set(BridgeHerd_FOUND FALSE)
      return()
    endif()
    message(FATAL_ERROR "${what} not found (scripts/setup installs it)")
  endif()
endmacro()

bh_find_package(PkgConfig)
bh_find_package(Threads)
bh_find_package(glm)
bh_find_package(fmt)
bh_find_package(nlohmann_json)
bh_find_package(utf8cpp)
bh_find_package(OpenSSL)
bh_find_package(CURL)
bh_find_package(Bullet)
bh_find_package(SDL2)
bh_find_pkg_module(SDL2_MIXER SDL2_mixer)
bh_find_pkg_module(EPOXY epoxy)
bh_find_pkg_module(VORBISFILE vorbisfile)
bh_find_pkg_module(LIBZIP libzip)
# Unicode case mapping (utf8proc: a small C library with the Unicode character tables).
bh_find_pkg_module(UTF8PROC libutf8proc)

# Dear ImGui with its back ends (one static archive); the OpenGL3 back end loads GL through dlopen.
if(NOT TARGET BridgeHerdDeps::imgui)
  find_library(IMGUI_LIBRARY imgui)
  find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui)
  bh_require(IMGUI_LIBRARY "Dear ImGui (libimgui-dev)")
  bh_require(IMGUI_INCLUDE_DIR "Dear ImGui's headers (libimgui-dev)")
  add_library(BridgeHerdDeps::imgui INTERFACE IMPORTED GLOBAL)
  target_include_directories(BridgeHerdDeps::imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
  target_link_libraries(BridgeHerdDeps::imgui INTERFACE ${IMGUI_LIBRARY} SDL2::SDL2 ${CMAKE_DL_LIBS})
endif()

# Header-only libraries without CMake packages.
if(NOT TARGET BridgeHerdDeps::asio)
  find_path(ASIO_INCLUDE_DIR asio.hpp)
  bh_require(ASIO_INCLUDE_DIR "standalone asio (libasio-dev)")
  add_library(BridgeHerdDeps::asio INTERFACE IMPORTED GLOBAL)
  # asio picks aligned_alloc or operator new by whether a standard header came before its own, so
  # two files could allocate and free one handler differently; one choice for every file.
  target_compile_definitions(BridgeHerdDeps::asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
  target_link_libraries(BridgeHerdDeps::asio INTERFACE Threads::Threads)
endif()

# BridgeHerdDeps::<name>: the folder of <header> (in its <name>/ subfolder) on the include path.
macro(bh_header_library name header what)
  if(NOT TARGET BridgeHerdDeps::${name})
    find_path(BH_${name}_INCLUDE_DIR ${header} PATH_SUFFIXES ${name})
    bh_require(BH_${name}_INCLUDE_DIR "${what}")
    add_library(BridgeHerdDeps::${name} INTERFACE IMPORTED GLOBAL)
    target_include_directories(BridgeHerdDeps::${name} SYSTEM INTERFACE ${BH_${name}_INCLUDE_DIR})
  endif()
endmacro()
bh_header_library(stb stb_image.h "stb (libstb-dev)")
bh_header_library(tweeny tweeny.h "tweeny (libtweeny-dev)")

# Libraries the engine loads when they are first needed (Engine::SharedLibrary): their headers only.
if(NOT TARGET BridgeHerdDeps::sdl2_mixer_headers)
  add_library(BridgeHerdDeps::sdl2_mixer_headers INTERFACE IMPORTED GLOBAL)
  target_include_directories(BridgeHerdDeps::sdl2_mixer_headers SYSTEM INTERFACE ${SDL2_MIXER_INCLUDE_DIRS})
endif()
if(NOT TARGET BridgeHerdDeps::curl_headers)
  add_library(BridgeHerdDeps::curl_headers INTERFACE IMPORTED GLOBAL)
  target_include_directories(BridgeHerdDeps::curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
endif()

if(NOT TARGET BridgeHerdDeps::bullet)
  add_library(BridgeHerdDeps::bullet INTERFACE IMPORTED GLOBAL)
  target_include_directories(BridgeHerdDeps::bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(BridgeHerdDeps::bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# Headers only of libraries the engine loads when it first needs them (a sound device, a web
# request): SDL_mixer (platform/audio's MixerLibrary.h) and libcurl (platform/net's CurlLibrary.h).
macro(bh_headers_of name dirs)
  if(NOT TARGET BridgeHerdDeps::${name})
    add_library(BridgeHerdDeps::${name} INTERFACE IMPORTED GLOBAL)
    target_include_directories(BridgeHerdDeps::${name} SYSTEM INTERFACE ${dirs})
  endif()
endmacro()
bh_headers_of(sdl2_mixer_headers "${SDL2_MIXER_INCLUDE_DIRS}")
bh_headers_of(curl_headers "${CURL_INCLUDE_DIRS}")
