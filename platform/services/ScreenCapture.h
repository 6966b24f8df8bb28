// Reading the screen as it was drawn: the game's screenshot button copies the frame into a
// texture at the end of the frame, after everything has been drawn.
#pragma once

#include "platform/core/Texture.h"

namespace platform {

class ScreenCapture {
 public:
  // The screen's size in pixels: the 480 x 800 canvas, whatever the window's size.
  static int ScreenWidth();
  static int ScreenHeight();
  // End of the frame (a routine after WaitEndOfFrame; a frame with such a wait is always drawn):
  // copies the frame just drawn into `into`.
  // With no renderer (the headless device) or a display that cannot read back, writes one log
  // line, leaves the picture empty and returns false.
  static bool ReadFrame(Texture& into);
};

}  // namespace platform
