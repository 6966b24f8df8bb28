// The game's screen as a whole. The canvas is always 480 x 800: on a phone it fills the
// screen, on a desktop it is letterboxed in a resizable window that F11 makes full screen.
#pragma once

namespace platform {

class Screen {
 public:
  // Asks for a screen of `width` x `height` pixels. The canvas keeps its 480 x 800 (the device
  // scales it); another size is logged. Full screen on a desktop stays the player's choice.
  static void SetResolution(int width, int height);
};

}  // namespace platform
