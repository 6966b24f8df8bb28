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
