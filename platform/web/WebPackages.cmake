# The page's libraries: the same ones the desktop uses, built for the browser by scripts/web
# (their prefix is the find root); no tests, benchmarks or X11 in there. Included by the top
# CMakeLists.txt in place of the desktop's packages.
find_package(SDL2 CONFIG REQUIRED)
# Built with its own PNG reader and writer, yet its config still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(pugixml REQUIRED)
find_package(SQLite3 REQUIRED)
# nlohmann-json is headers only: the host's copy from its Debian package serves the page too,
# copied apart so that no other host header can be picked up.
find_path(CANDY_HOST_NLOHMANN nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
file(COPY ${CANDY_HOST_NLOHMANN}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/host-headers)
# They are static libraries there; the game names them as on the desktop.
foreach(library SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${library})
    add_library(${library} INTERFACE IMPORTED)
    target_link_libraries(${library} INTERFACE ${library}-static)
  endif()
endforeach()
add_library(Threads::Threads INTERFACE IMPORTED)  # the page runs on one thread
# Routines need tail calls; the toolchain's C++ library needs a few C++20 pieces added.
# Exceptions are WebAssembly's own: with emscripten's older ones made in JavaScript, every call
# that may throw inside a scope with destructors went out to a JavaScript trampoline and back,
# a millisecond of each frame on a slow phone.
add_compile_options(-fwasm-exceptions -mtail-call -include ${CMAKE_SOURCE_DIR}/platform/web/compat/WebCompat.h)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)
add_link_options(-fwasm-exceptions -mtail-call)
# The page's device takes the window's place (platform/web/WebDevice.cpp).
set(CANDY_SDL_EXCLUDE ".*/SdlWindowDevice\\.cpp$")
