# The page: the game built for the browser (scripts/web prepares the libraries and the assets).
#   candy.js/.wasm/.data  the page's game; assets preloaded from CANDY_WEB_ASSETS
#   candy-node.js/.wasm   the same game for Node, reading real files: golden replays on wasm
set(CANDY_WEB_ASSETS "" CACHE PATH "The page's asset folder (sounds compressed), made by scripts/web")
set(CANDY_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH
  "The page's fonts (scripts/web keeps only the letters the game writes)")

candy_platform_library(web USES sdl)
target_link_libraries(app PUBLIC platform_web)

set(CANDY_WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576)

add_executable(candy-node ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(candy-node PRIVATE app)
target_link_options(candy-node PRIVATE ${CANDY_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(candy-node PROPERTIES SUFFIX ".js")

add_executable(candy ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(candy PRIVATE app)
target_link_options(candy PRIVATE ${CANDY_WEB_COMMON_LINK} -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_candy_state,_candy_last_round,_candy_back,_candy_open_sound,_candy_button_centre,_candy_cell_centre,_candy_progress_not_kept,_candy_page_shown
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS
  # SDL's sound needs these two of emscripten's helpers (named in a file: their names hold a $).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/platform/web/audio-library-functions.json
  "SHELL:--preload-file ${CANDY_WEB_ASSETS}@/assets"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/page-library.js")
set_target_properties(candy PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${CANDY_WEB_ASSETS}/asset-files.txt;${CMAKE_SOURCE_DIR}/platform/web/page-library.js")
# The fonts are read where Debian keeps them, in the page as on the desktop.
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  target_link_options(candy PRIVATE "SHELL:--preload-file ${CANDY_WEB_FONTS}/${font}@/usr/share/fonts/truetype/dejavu/${font}")
  set_property(TARGET candy APPEND PROPERTY LINK_DEPENDS "${CANDY_WEB_FONTS}/${font}")
endforeach()

# candy-node: the Node build as a command, as tests call candy (the golden replays' assets are
# the desktop build's, whose sounds are the WAVs the headless run reads).
set(CANDY_NODE_ASSETS "" CACHE PATH "The asset folder the Node build reads (the desktop build's)")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/candy-node-run CONTENT
"#!/bin/sh
# Node 20 runs this emscripten's output only without its experimental fetch.
exec node --no-experimental-fetch ${CMAKE_BINARY_DIR}/candy-node.js --assets ${CANDY_NODE_ASSETS} \"$@\"
" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
