# cmake -DCHECK=<CheckLayerIncludes.cmake> -DWORK=<scratch folder> -P TestLayerIncludes.cmake
# The layer check catches what it is for: each include planted against a rule, alone in a small
# tree, fails the check with a line naming the file and the header; the includes the rules allow
# pass it.
set(planted
  "platform/core/Log.cpp|game/play/GameManager.h"
  "platform/core/Log.cpp|framework/core/Core.h"
  "platform/ui/Text.h|app/Showcase.h"
  "framework/content/AssetSystem.cpp|game/services/Config.h"
  "framework/ui/UIPanel.h|app/GameRun.h"
  "game/services/SoundManager.cpp|game/screens/UIManager.h"
  "game/screens/UIManager.cpp|game/play/GameManager.h"
  "tools/bundle/fetch.cpp|game/screens/ScreenComponents.h"
  "examples/minimal-app/main.cpp|app/Showcase.h"
  "platform/core/Log.cpp|tests/support/EngineTest.h")
set(allowed
  "game/play/GameManager.cpp|game/screens/UIManager.h"
  "game/screens/UIManager.cpp|game/services/SoundManager.h"
  "game/services/SoundManager.cpp|framework/content/SoundSystem.h"
  "app/GameRun.cpp|game/play/GameManager.h"
  "framework/content/AssetSystem.cpp|platform/assets/AssetBundle.h"
  "tools/netprobe/main.cpp|framework/network/NetworkServer.h")

function(run_check tree out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CHECK}" RESULT_VARIABLE result ERROR_VARIABLE text OUTPUT_QUIET)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

function(plant tree file header)
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "// planted\n#include \"platform/core/Log.h\"\n#include \"${header}\"\n")
endfunction()

set(failures "")
set(index 0)
foreach(case IN LISTS planted)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 header)
  set(tree "${WORK}/planted-${index}")
  math(EXPR index "${index} + 1")
  plant("${tree}" "${file}" "${header}")
  run_check("${tree}" result text)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  if(result EQUAL 0 OR NOT text MATCHES "${file} includes ${header}")
    string(APPEND failures "\n  ${file} including ${header} was not caught")
  endif()
endforeach()

set(tree "${WORK}/allowed")
file(REMOVE_RECURSE "${tree}")
foreach(case IN LISTS allowed)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 header)
  file(APPEND "${tree}/${file}" "#include \"${header}\"\n")
endforeach()
run_check("${tree}" result text)
if(NOT result EQUAL 0)
  string(APPEND failures "\n  includes the rules allow were refused:\n${text}")
endif()
file(REMOVE_RECURSE "${WORK}")

if(failures)
  message(FATAL_ERROR "the layer check misses what it is for:${failures}")
endif()
