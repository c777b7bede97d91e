# What `cmake --install` puts under the prefix, and the CMake package an application outside the
# tree builds against:
#
#   find_package(BridgeHerd REQUIRED)
#   target_link_libraries(app PRIVATE BridgeHerd::framework)   # the platform and the framework
#
#   include/bridgeherd/platform/..., framework/...   the headers, at their repository paths
#   lib/bridgeherd/                                   the libraries (static), one per source folder
#   lib/cmake/BridgeHerd/                             the package: BridgeHerd::<library>, the
#                                                     umbrellas BridgeHerd::platform and
#                                                     BridgeHerd::framework, the tools as
#                                                     BridgeHerd::bundle and the rest
#   bin/                                              bridgeherd and the tools
#   share/bridgeherd/                                 the program's assets and example bundles,
#                                                     examples/, and lsan.supp
#
# The libraries' BridgeHerd:: names are aliases inside the tree too. Desktop builds only: the web build is deployed as
# files, not installed.
if(EMSCRIPTEN)
  return()
endif()

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(bh_package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/BridgeHerd")
set(bh_share_dir "${CMAKE_INSTALL_DATADIR}/bridgeherd")
set(bh_include_dir "${CMAKE_INSTALL_INCLUDEDIR}/bridgeherd")

# --- Libraries and their headers -------------------------------------------------------------
# The GL back end's headers name the GL loader's: the library is installed for the host to link,
# its headers are not.
set(bh_private_headers platform_render_gl)
get_property(bh_libraries GLOBAL PROPERTY BH_PACKAGE_LIBRARIES)
set(bh_platform_libraries "")
set(bh_framework_libraries "")
foreach(library IN LISTS bh_libraries)
  if(NOT TARGET ${library})
    continue()
  endif()
  add_library(BridgeHerd::${library} ALIAS ${library})
  if(library MATCHES "^platform_")
    list(APPEND bh_platform_libraries ${library})
  else()
    list(APPEND bh_framework_libraries ${library})
  endif()
  install(TARGETS ${library} EXPORT BridgeHerdTargets ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}/bridgeherd")
  if(library IN_LIST bh_private_headers)
    continue()
  endif()
  get_target_property(folder ${library} BH_HEADER_DIR)
  get_target_property(subdirs ${library} BH_HEADER_SUBDIRS)
  file(RELATIVE_PATH where "${CMAKE_SOURCE_DIR}" "${folder}")
  file(GLOB headers "${folder}/*.h")
  install(FILES ${headers} DESTINATION "${bh_include_dir}/${where}")
  foreach(sub IN LISTS subdirs)
    if(NOT sub STREQUAL "detail" AND sub)   # detail/ is the library's own
      file(GLOB headers "${folder}/${sub}/*.h")
      install(FILES ${headers} DESTINATION "${bh_include_dir}/${where}/${sub}")
    endif()
  endforeach()
endforeach()

# The umbrellas: everything of the engine, and everything an application needs.
add_library(bh_platform INTERFACE)
target_link_libraries(bh_platform INTERFACE ${bh_platform_libraries})
set_target_properties(bh_platform PROPERTIES EXPORT_NAME platform)
add_library(bh_framework INTERFACE)
target_link_libraries(bh_framework INTERFACE bh_platform ${bh_framework_libraries})
set_target_properties(bh_framework PROPERTIES EXPORT_NAME framework)
add_library(BridgeHerd::platform ALIAS bh_platform)
add_library(BridgeHerd::framework ALIAS bh_framework)
install(TARGETS bh_platform bh_framework EXPORT BridgeHerdTargets)

# --- Tools, the program and its content ------------------------------------------------------
foreach(tool bundle bundle-serve netserver netprobe profconv)
  if(TARGET ${tool})
    install(TARGETS ${tool} EXPORT BridgeHerdTargets RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()
if(TARGET bridgeherd)
  install(TARGETS bridgeherd RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/resources" "${CMAKE_SOURCE_DIR}/assets/scenes"
          DESTINATION "${bh_share_dir}/assets")
  install(DIRECTORY "${CMAKE_BINARY_DIR}/showcase-bundles/" DESTINATION "${bh_share_dir}/showcase-bundles")
endif()
install(FILES "${CMAKE_SOURCE_DIR}/tests/lsan.supp" DESTINATION "${bh_share_dir}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/examples/" DESTINATION "${bh_share_dir}/examples" OPTIONAL)

# --- The package -----------------------------------------------------------------------------
install(EXPORT BridgeHerdTargets NAMESPACE BridgeHerd:: DESTINATION "${bh_package_dir}")
configure_package_config_file("${CMAKE_SOURCE_DIR}/cmake/package/BridgeHerdConfig.cmake.in"
                              "${CMAKE_BINARY_DIR}/package-config/BridgeHerdConfig.cmake"
                              INSTALL_DESTINATION "${bh_package_dir}" PATH_VARS bh_include_dir bh_share_dir)
write_basic_package_version_file("${CMAKE_BINARY_DIR}/package-config/BridgeHerdConfigVersion.cmake"
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/package-config/BridgeHerdConfig.cmake" "${CMAKE_BINARY_DIR}/package-config/BridgeHerdConfigVersion.cmake"
              "${CMAKE_SOURCE_DIR}/cmake/BridgeHerdDependencies.cmake"
        DESTINATION "${bh_package_dir}")
