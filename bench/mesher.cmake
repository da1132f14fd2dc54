# Mesher benchmark: pellum and gmsh mesh the same geometries at the same target size in
# one run (bench/mesher_bench.py), and both meshes are judged by the mesher's own final
# quality check (mesher_quality_probe).
#
# The quality library is part of the mesher; until the mesher's CMakeLists adds it, it
# is added from here so that the probe and its tests build.
if(TARGET mesherlib AND NOT TARGET mesher_quality
   AND EXISTS ${CMAKE_SOURCE_DIR}/mesher/quality/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/mesher/quality ${CMAKE_BINARY_DIR}/mesher/quality)
endif()
