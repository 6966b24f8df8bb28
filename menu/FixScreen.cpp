// The fixed portrait resolution.
#include "menu/FixScreen.h"

#include "platform/core/Screen.h"

void FixScreen::OnStart() {
  // On a phone the game owns the screen anyway. On a desktop the 480 x 800 canvas is already
  // letterboxed in its window; taking over the player's monitor is left to them (F11).
  platform::Screen::SetResolution(kWidth, kHeight);
}
