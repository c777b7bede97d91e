# Third-party libraries, all from Debian packages (scripts/setup installs them). The browser build
# has its own (scripts/web builds them).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(utf8cpp REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# Local HTTP servers of the tests and tools (loopback only); Debian builds it as a shared library.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# Dear ImGui with its back ends (one static archive); the OpenGL3 back end loads GL through dlopen.
find_library(IMGUI_LIBRARY imgui REQUIRED)
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
add_library(imgui_lib INTERFACE)
target_include_directories(imgui_lib SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
target_link_libraries(imgui_lib INTERFACE ${IMGUI_LIBRARY} SDL2::SDL2 ${CMAKE_DL_LIBS})

# Header-only libraries without CMake packages.
add_library(asio_headers INTERFACE)
# asio picks aligned_alloc or operator new by whether a standard header came before its own, so two
# files could allocate and free one handler differently; one choice for every file.
target_compile_definitions(asio_headers INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(asio_headers INTERFACE Threads::Threads)

add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE /usr/include/stb)

add_library(tweeny_headers INTERFACE)
find_path(TWEENY_INCLUDE_DIR tweeny.h PATH_SUFFIXES tweeny REQUIRED)
target_include_directories(tweeny_headers SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

add_library(bullet_libs INTERFACE)
target_include_directories(bullet_libs SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_libs INTERFACE ${BULLET_LIBRARIES})

if(BH_TESTS)
  find_package(GTest REQUIRED)
endif()
if(BH_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Warnings for our own code only.
add_library(bh_warnings INTERFACE)
target_compile_options(bh_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(bh_warnings INTERFACE -Wno-restrict)
endif()
if(BH_WERROR)
  target_compile_options(bh_warnings INTERFACE -Werror)
endif()
# A unity build includes every source into a generated file, so GCC takes each anonymous-namespace
# type of a source for one declared in a header; the builds without unity keep the warning.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(bh_warnings INTERFACE -Wno-subobject-linkage)
endif()
# With AddressSanitizer at -O1, GCC 12 sees "maybe uninitialized" members inside libstdc++'s own
# std::function and std::regex; the asan build must still build with warnings as errors, and the
# release build keeps the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "fsanitize=address")
  target_compile_options(bh_warnings INTERFACE -Wno-maybe-uninitialized)
endif()
# GCC warns that ThreadSanitizer cannot see atomic_thread_fence, which asio uses; the tsan build
# must still build with warnings as errors.
if(CMAKE_CXX_FLAGS MATCHES "fsanitize=thread")
  target_compile_options(bh_warnings INTERFACE -Wno-tsan)
endif()
