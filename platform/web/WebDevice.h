// The device for browsers: the SDL device set up for a page (the browser's GPU, batched
// drawing, the browser's clock and sample format), plus what only a page has: one frame per
// animation frame, saves made lasting in the browser's storage, the back gesture, pictures
// handed to the share sheet, sound woken by the first touch, and the page's window.candy.
#pragma once

#include "platform/core/PlayerDevice.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebPictures.h"

namespace platform {

class WebDevice : public PlayerDevice {
 public:
  // The page's assets hold its sounds as Ogg Vorbis.
  WebDevice();

  // The SDL device's parts, with pictures going to the share sheet or the downloads.
  Devices GetDevices() override;
  // Every committed save is copied to IndexedDB at once (the page puts the files back before
  // the game starts).
  void KeepSavesDurable() override;
  // window.candy.state(), buttonCentre(name), cellCentre(row, col) and lastRound().
  void AnswerQueries(GameQueries queries) override;
  // Nothing: the sounds follow the game's first data, and a browser lets them start only on a
  // touch, so the page itself opens the sound device once both have happened (until then the
  // voices play silently; decoding earlier would only hold up the loading panel's frames).
  void OpenSound() override {}
  // Never returns (the browser calls each frame back). After `quit`, the frames stop and the
  // page shows its quiet screen, whose one button starts the game again.
  [[noreturn]] void RunFrames(std::function<bool(int steps)> turn, std::function<void()> quit) override;

  // The options the page's SDL device is made with.
  static SdlOptions PageOptions();

 private:
  SdlDevice sdl_;
  WebPictureWriter pictures_;
  WebClock clock_;  // hidden time is no game time
  StepPacer pacer_;
};

}  // namespace platform
