// The window's turns: the steps due, then sleep until the next one is (the first is due at once).
#include "platform/sdl/SdlWindowDevice.h"

namespace platform {

void SdlWindowDevice::RunFrames(std::function<bool(int steps)> turn, std::function<void()> quit) {
  while (turn(sdl_.WaitForSteps(pacer_))) {
  }
  quit();
}

std::unique_ptr<PlayerDevice> MakePlayerDevice(const PlayerDeviceOptions& options) {
  SdlOptions sdlOptions;
  sdlOptions.renderer = options.renderer;
  return std::make_unique<SdlWindowDevice>(sdlOptions);
}

}  // namespace platform
