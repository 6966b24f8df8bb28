# Installs the game under a fresh prefix and starts it from another folder: it must find its
# assets (sounds included) where it was installed, and the menu entry and icons must be there.
# cmake -DBUILD=<build dir> -DPREFIX=<scratch prefix> -DWORK=<another folder> -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(file bin/candy share/applications/candy-harvest.desktop share/icons/hicolor/scalable/apps/candy-harvest.svg
        share/icons/hicolor/256x256/apps/candy-harvest.png share/candy-harvest/assets/levels.xml
        share/candy-harvest/assets/sounds/win.wav)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})
# A screenshot run reads every sprite and sound of the round; the build tree is out of reach.
execute_process(COMMAND ${PREFIX}/bin/candy --screenshot ${WORK}/installed.png --frames 300 --level 1 --seed 3
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE ran ERROR_VARIABLE log OUTPUT_QUIET)
if(NOT ran EQUAL 0 OR NOT EXISTS ${WORK}/installed.png)
  message(FATAL_ERROR "the installed game did not run from ${WORK}: ${ran}\n${log}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${WORK})
