# The runtime's libraries, one per folder of platform/, each naming the folders it stands on:
# core at the bottom; world, widgets, store and services above it; the devices above those.
# A folder may include headers only from itself and the folders it stands on (directly or
# below): every build checks the includes of each folder's files, so an arrow up stops the build
# with the file and the line, and the link refuses the symbols too.

set(CANDY_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

# candy_platform_library(FOLDER USES folder... [EXCLUDE regex]): platform_FOLDER from
# platform/FOLDER/*.cpp, linking the libraries of the folders it uses (PUBLIC).
function(candy_platform_library folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "USES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/${folder}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  # What the folder may reach: itself, the folders it uses and all they stand on.
  set(allowed ${folder})
  foreach(used ${ARG_USES})
    get_property(below GLOBAL PROPERTY CANDY_PLATFORM_REACH_${used})
    list(APPEND allowed ${used} ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY CANDY_PLATFORM_REACH_${folder} ${allowed})
  list(JOIN allowed "," allowed_text)
  set(stamp ${CMAKE_BINARY_DIR}/include-checks/${folder}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${allowed_text} -DSTAMP=${stamp}
            "-DFILES=$<JOIN:${sources};${headers},|>" -P ${CANDY_INCLUDE_CHECK}
    DEPENDS ${sources} ${headers} ${CANDY_INCLUDE_CHECK}
    COMMENT "Checking that platform/${folder} includes only ${allowed_text}"
    VERBATIM)
  add_custom_target(platform_${folder}_includes DEPENDS ${stamp})
  add_library(platform_${folder} STATIC ${sources})
  add_dependencies(platform_${folder} platform_${folder}_includes)
  target_include_directories(platform_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(used ${ARG_USES})
    target_link_libraries(platform_${folder} PUBLIC platform_${used})
  endforeach()
endfunction()
