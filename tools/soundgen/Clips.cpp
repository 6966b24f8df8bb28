// The table of the game's clips. The build reads the clip file names from it (the outputs it
// expects, and the files the game's sound controller loads), so they stay in the order of the
// sound controller's CLIP values and appear nowhere else in this file.
#include "Clips.h"

namespace soundgen {

const std::vector<Clip>& AllClips() {
  static const std::vector<Clip> kClips = {
      {"menu_day.wav", true, MenuDay},     {"menu_night.wav", true, MenuNight},
      {"round_day.wav", true, RoundDay},   {"round_night.wav", true, RoundNight},
      {"click.wav", false, ClickSound},    {"eat.wav", false, EatSound},
      {"combo.wav", false, ComboSound},    {"clear.wav", false, ClearSound},
      {"seven.wav", false, SevenSound},    {"win.wav", false, WinSound},
      {"fail.wav", false, FailSound},
  };
  return kClips;
}

}  // namespace soundgen
