# Every header name occurs once in the project: the folders' include paths are
# joined in the libraries that use them, and a second header of one name is
# picked silently by whichever path comes first. The configuration stops on a
# repeated name and lists its files. The list is globbed again at each build,
# so a header added later is checked too.
function(drevanto_check_header_names)
  set(patterns)
  foreach(folder IN LISTS ARGN)
    list(APPEND patterns ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.hpp)
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${patterns})
  set(repeated)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    string(MAKE_C_IDENTIFIER "${name}" key)
    if(DEFINED first_${key})
      list(APPEND repeated "${name}: ${first_${key}} and ${header}")
    else()
      set(first_${key} ${header})
    endif()
  endforeach()
  if(repeated)
    list(JOIN repeated "\n  " text)
    message(FATAL_ERROR "Header names occur more than once (rename one of each):\n  ${text}")
  endif()
endfunction()
