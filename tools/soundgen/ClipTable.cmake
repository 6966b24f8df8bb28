# The game's clips, from the sound generator's own table (Clips.cpp): read by the top level
# for every build (the page's too), so the game's header and the generator's outputs agree.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/soundgen/Clips.cpp)
file(READ ${CMAKE_SOURCE_DIR}/tools/soundgen/Clips.cpp SOUNDGEN_TABLE)
string(REGEX MATCHALL "\"[a-z_]+\\.wav\"" SOUNDGEN_FILES "${SOUNDGEN_TABLE}")
set(SOUNDGEN_CLIPS)
set(SOUNDGEN_HEADER_LINES)
foreach(quoted ${SOUNDGEN_FILES})
  string(REGEX REPLACE "\"([a-z_]+)\\.wav\"" "\\1" clip "${quoted}")
  list(APPEND SOUNDGEN_CLIPS ${clip})
  list(APPEND SOUNDGEN_HEADER_LINES "    \"${clip}.wav\",")
endforeach()
list(LENGTH SOUNDGEN_CLIPS SOUNDGEN_CLIP_COUNT)
if(SOUNDGEN_CLIP_COUNT EQUAL 0)
  message(FATAL_ERROR "tools/soundgen/Clips.cpp: no \"name.wav\" entries found in the clip table")
endif()
list(JOIN SOUNDGEN_HEADER_LINES "\n" SOUNDGEN_HEADER_LINES)
file(CONFIGURE OUTPUT ${CANDY_GENERATED_DIR}/generated/SoundClipFiles.h CONTENT
"// Written by the build from tools/soundgen/Clips.cpp: the generated clip files, in the order of
// the sound controller's CLIP values.
#pragma once

#include <array>

inline constexpr std::array<const char*, ${SOUNDGEN_CLIP_COUNT}> kSoundClipFiles{
${SOUNDGEN_HEADER_LINES}
};
" @ONLY)
