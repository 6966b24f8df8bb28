// The desktop's device people play on: the SDL device in window mode, stepped at 1/60 s as real
// time asks.
#pragma once

#include "platform/core/PlayerDevice.h"
#include "platform/sdl/SdlDevice.h"

namespace platform {

class SdlWindowDevice : public PlayerDevice {
 public:
  explicit SdlWindowDevice(const SdlOptions& options) : sdl_(options) {}

  Devices GetDevices() override { return sdl_.GetDevices(); }
  void OpenSound() override { sdl_.OpenSound(); }
  // Returns once `turn` has said the game quit and `quit` has run.
  void RunFrames(std::function<bool(int steps)> turn, std::function<void()> quit) override;

 private:
  SdlDevice sdl_;
  StepPacer pacer_;
};

}  // namespace platform
