# Mesher benchmark: pellum and gmsh mesh the same geometries at the same target size in
# one run (bench/mesher_bench.py), and both meshes are judged by the mesher's own final
# quality check (mesher_quality_probe).

# The probe reads gmsh's and pellum's meshes with the quality tests' loaders.
if(TARGET mesher_gmsh_load AND TARGET mesher_meshcheck)
  add_executable(mesher_quality_probe ${CMAKE_CURRENT_LIST_DIR}/mesher_quality_probe.cpp)
  target_link_libraries(mesher_quality_probe PRIVATE mesherlib mesher_gmsh_load
                        mesher_meshcheck)
  drevanto_warnings(mesher_quality_probe)
  drevanto_strict_float(mesher_quality_probe)
endif()
