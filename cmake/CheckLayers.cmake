# The layers' include check as a build step: cmake -DROOT=<source folder>
# [-DSTAMP=<file touched when the check passes>] -P CheckLayers.cmake. Fails,
# naming each file and the header it includes upward, when an include runs upward.
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake: ROOT (the source folder) is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
drevanto_fail_on_upward_includes("${ROOT}")
if(STAMP)
  file(TOUCH ${STAMP})
endif()
