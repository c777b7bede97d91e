# Third-party libraries, all from Debian packages (scripts/setup installs them): those the libraries
# link are found the way the installed package finds them; the older in-tree names stay aliases.
# The browser build has its own (scripts/web builds them).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
include(cmake/BridgeHerdDependencies.cmake)
add_library(imgui_lib ALIAS BridgeHerdDeps::imgui)
add_library(asio_headers ALIAS BridgeHerdDeps::asio)
add_library(stb_headers ALIAS BridgeHerdDeps::stb)
add_library(tweeny_headers ALIAS BridgeHerdDeps::tweeny)
add_library(bullet_libs ALIAS BridgeHerdDeps::bullet)

# Local HTTP servers of the tests and tools (loopback only); Debian builds it as a shared library.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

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
