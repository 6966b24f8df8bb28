// The game's eleven sound clips: four looping music pieces and seven effects.
#pragma once

#include <vector>

#include "Dsp.h"

namespace soundgen {

// Music (mono loops, a whole number of bars).
Buffer MenuDay();
Buffer MenuNight();
Buffer RoundDay();
Buffer RoundNight();

// Effects (mono, start at once, end in a short fade).
Buffer ClickSound();
Buffer EatSound();
Buffer ComboSound();
Buffer ClearSound();
Buffer SevenSound();
Buffer WinSound();
Buffer FailSound();

struct Clip {
  const char* file;  // e.g. "menu_day.wav"
  bool music;
  Buffer (*make)();
};

// Every clip, in the order of the sound controller's CLIP values.
const std::vector<Clip>& AllClips();

}  // namespace soundgen
