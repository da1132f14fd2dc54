# The build's layer check on a tiny source tree: an upward include stops it and
# is named with its file and header; the same tree without it passes and leaves
# the stamp. cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P LayerCheckTest.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/core/Low.h "#pragma once\n")
file(WRITE ${WORK}/src/app/shell/High.h "#pragma once\n#include \"Low.h\"\n")
file(WRITE ${WORK}/src/app/shell/High.cpp "#include \"High.h\"\n")
# Tests stand above every layer.
file(WRITE ${WORK}/src/core/tests/LowTest.cpp "#include \"High.h\"\n")

function(run_check expectFailure)
  file(REMOVE ${WORK}/stamp)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/src -DSTAMP=${WORK}/stamp -P ${CHECKER}
    RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  if(expectFailure)
    if(result EQUAL 0 OR EXISTS ${WORK}/stamp)
      message(FATAL_ERROR "the upward include passed the check")
    endif()
    if(NOT error MATCHES "core/Low.cpp includes High.h \\(app/shell\\)")
      message(FATAL_ERROR "the upward include is not named:\n${error}")
    endif()
  elseif(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/stamp)
    message(FATAL_ERROR "a tree without upward includes failed the check:\n${error}")
  endif()
endfunction()

run_check(FALSE)
file(WRITE ${WORK}/src/core/Low.cpp "#include \"Low.h\"\n#  include \"High.h\" // upward\n")
run_check(TRUE)
file(WRITE ${WORK}/src/core/Low.cpp "#include \"Low.h\"\n")
run_check(FALSE)
file(REMOVE_RECURSE ${WORK})
