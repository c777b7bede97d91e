# cmake -DSOURCE=<project> -DBINARY=<its build folder> -DPREFIX=<install prefix> [-DJOBS=N]
#       [-DRUN=<program in BINARY>] [-DARGS=<its arguments, ;-separated>] -P BuildAgainstPackage.cmake
# Configures and builds a project outside the tree against an installed BridgeHerd package, the
# way an application does (find_package), then runs one of its programs if asked. A second run
# rebuilds only what changed; a compiler cache, where there is one, keeps a fresh folder cheap.
if(NOT JOBS)
  set(JOBS 4)
endif()
set(launcher "")
find_program(ccache ccache)
if(ccache)
  set(launcher "-DCMAKE_CXX_COMPILER_LAUNCHER=${ccache}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G Ninja -DCMAKE_BUILD_TYPE=Release
                        "-DCMAKE_PREFIX_PATH=${PREFIX}" ${launcher}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "configuring ${SOURCE} against ${PREFIX} failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY}" -j "${JOBS}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "building ${SOURCE} against ${PREFIX} failed")
endif()
if(RUN)
  execute_process(COMMAND "${BINARY}/${RUN}" ${ARGS} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${RUN} ${ARGS} failed: ${failed}")
  endif()
endif()
