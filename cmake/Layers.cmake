# The folders in layers, lowest first: a source file may include headers of its
# own layer and of the layers listed before it, never of one listed after it.
# A file belongs to the longest entry its path starts with. Header names are
# unique (HeaderNames.cmake), so an include is found by its name alone. Tests,
# examples, benchmarks, fuzz targets and the test support stand above all
# layers and are not checked. The configuration stops on an include that runs
# upward and names the file and the header; so does every build after a source
# file changed (the target layer_check, run by cmake/CheckLayers.cmake).
set(DREVANTO_LAYERS
  core
  platform/registry platform/com platform/process platform/picture platform/gl platform/ui platform/cad
  modelfiles/fe
  outline/smoothing outline/polygon outline/cuts outline/orientation
  surfaces
  modelfiles/geometry
  repair
  mesher/base mesher/alt mesher/store mesher/geom mesher/surface mesher/patch mesher/quality
  mesher/front mesher/edges mesher/altrun mesher/translators mesher/run mesher
  solver/base solver/binder solver/element solver/frontal solver/results solver/model solver/run
  solver/fuzz solver
  app/model app/shell app/shell/run
  chart pages materialdb view panels
  headless
  desktop
  cadaddon)

# The layer index of a path relative to the source folder, -1 when no layer holds it.
function(drevanto_layer_of path out)
  set(best -1)
  set(bestLength 0)
  set(index 0)
  foreach(layer IN LISTS DREVANTO_LAYERS)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/" AND length GREATER bestLength)
      set(best ${index})
      set(bestLength ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# The checked source files under root (headers and sources of the layers, tests left out).
function(drevanto_layer_sources root out)
  set(patterns)
  foreach(folder IN LISTS DREVANTO_LAYERS)
    list(APPEND patterns ${root}/${folder}/*.h ${root}/${folder}/*.hpp ${root}/${folder}/*.cpp)
  endforeach()
  # A new file configures anew (and so is checked) in a build tree.
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE sources ${patterns})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  endif()
  list(REMOVE_DUPLICATES sources)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The includes under root that run upward, one text "file includes header (layer)" each.
function(drevanto_upward_includes root out)
  drevanto_layer_sources("${root}" sources)
  # Each header name's layer.
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(h|hpp)$")
      get_filename_component(name ${source} NAME)
      string(MAKE_C_IDENTIFIER "${name}" key)
      file(RELATIVE_PATH relative ${root} ${source})
      drevanto_layer_of("${relative}" layer)
      set(layer_${key} ${layer})
    endif()
  endforeach()
  set(upward)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${root} ${source})
    drevanto_layer_of("${relative}" own)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      get_filename_component(name "${header}" NAME)
      string(MAKE_C_IDENTIFIER "${name}" key)
      if(DEFINED layer_${key} AND layer_${key} GREATER own)
        list(GET DREVANTO_LAYERS ${layer_${key}} to)
        list(APPEND upward "${relative} includes ${header} (${to})")
      endif()
    endforeach()
  endforeach()
  set(${out} "${upward}" PARENT_SCOPE)
endfunction()

# Stops with the list of upward includes under root, when there is one.
function(drevanto_fail_on_upward_includes root)
  drevanto_upward_includes("${root}" upward)
  if(upward)
    list(JOIN upward "\n  " text)
    message(FATAL_ERROR "Includes that run upward through the layers (cmake/Layers.cmake):\n  ${text}")
  endif()
endfunction()

# Checks the source tree now and adds the target layer_check, which every build
# runs again after a checked file changed: an include added to an existing file
# stops the build as it stops the configuration.
function(drevanto_check_layers)
  drevanto_fail_on_upward_includes("${CMAKE_SOURCE_DIR}")
  drevanto_layer_sources("${CMAKE_SOURCE_DIR}" sources)
  set(stamp ${CMAKE_BINARY_DIR}/layer_check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/Layers.cmake ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the layers' includes"
    VERBATIM)
  add_custom_target(layer_check ALL DEPENDS ${stamp})
endfunction()
