// Tinting the scroll hint.
#include "menu/MissionViewDown.h"

void MissionViewDown::OnUpdate() {
  platform::Scrollbar* bar = scrollbar.Get();
  platform::Image* hint = down.Get();
  if (!bar || !hint) return;
  // Value 0 is the bottom of the map: nothing more to see below.
  hint->color = bar->Value() == 0 ? platform::Color{0.5f, 0.5f, 0.5f, 1} : platform::Color{1, 1, 1, 1};
}
