# cmake -DBUILD=<build tree> -DNINJA=<ninja> -P CheckLayerDeps.cmake
# The include rule on what the compiler actually read (ninja's dependency log), so a platform header
# that pulled fmt in would be caught too: only objects of platform/ may depend on fmt's headers; the
# one benchmark that measures against fmt is the exception.
# Only the object lines and the lines of fmt's headers matter.
execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t deps
                COMMAND grep -E ": #deps|/fmt/"
                OUTPUT_VARIABLE deps RESULTS_VARIABLE results)
list(GET results 0 failed)
if(failed)
  message(FATAL_ERROR "can't read the dependency log of ${BUILD}")
endif()
string(REPLACE "\n" ";" lines "${deps}")
set(object "")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*): #deps")
    set(object "${CMAKE_MATCH_1}")
  elseif(line MATCHES "/fmt/" AND object AND NOT object MATCHES "^platform/" AND NOT object MATCHES "/FormatBench\\.cpp\\.o$")
    string(APPEND found "\n  ${object}")
    set(object "")   # once per object
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "objects outside platform/ that read fmt's headers:${found}")
endif()
