// Reading the drawn frame through the current display.
#include "platform/services/ScreenCapture.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {

int ScreenCapture::ScreenWidth() { return kCanvasWidth; }
int ScreenCapture::ScreenHeight() { return kCanvasHeight; }

bool ScreenCapture::ReadFrame(Texture& into) {
  Display* display = Runtime::HasCurrent() ? Runtime::Current().GetDevices().display : nullptr;
  if (!display) {
    Log::Write("screenshot: no renderer on this device, the picture stays empty");
    into.Clear();
    return false;
  }
  if (display->ReadFrame(into)) return true;
  into.Clear();  // the display has written its log line
  return false;
}

}  // namespace platform
