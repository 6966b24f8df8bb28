// The window's frames: one, then one per 1/60 s step while the game goes on.
#include "platform/sdl/SdlWindowDevice.h"

namespace platform {

void SdlWindowDevice::RunFrames(std::function<bool()> frame, std::function<void()> quit) {
  for (bool goOn = frame(); goOn; goOn = frame()) sdl_.WaitForNextStep();
  quit();
}

std::unique_ptr<PlayerDevice> MakePlayerDevice(const PlayerDeviceOptions& options) {
  SdlOptions sdlOptions;
  sdlOptions.renderer = options.renderer;
  return std::make_unique<SdlWindowDevice>(sdlOptions);
}

}  // namespace platform
