// Screen requests.
#include "platform/core/Screen.h"

#include <string>

#include "platform/core/Device.h"
#include "platform/core/Log.h"

namespace platform {

// Compares the requested size with the fixed canvas and logs a mismatch; nothing is stored or
// resized, so the request has no other effect.
void Screen::SetResolution(int width, int height) {
  if (width == kCanvasWidth && height == kCanvasHeight) return;
  Log::Write("screen: " + std::to_string(width) + "x" + std::to_string(height) + " asked; the canvas stays " +
             std::to_string(kCanvasWidth) + "x" + std::to_string(kCanvasHeight));
}

}  // namespace platform
