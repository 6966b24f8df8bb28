// The device people play on (a desktop window, a browser's page), as the application drives
// it: its parts, the sound opened once the first picture shows, and frames at its own pace.
// The build links one such device; headless runs use none.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Device.h"
#include "platform/core/RendererChoice.h"

namespace platform {

// What scripts around the game may ask it (a page's window.candy), each answer JSON text.
struct GameQueries {
  std::function<std::string()> state;                                // the state object
  std::function<std::string(const std::string& name)> buttonCentre;  // [x, y] in canvas pixels, or null
  std::function<std::string(int row, int col)> cellCentre;           // [x, y] in canvas pixels, or null
  std::function<std::string()> lastRound;  // the last round's record, or null before any
};

struct PlayerDeviceOptions {
  RendererOption renderer = RendererOption::Auto;  // --renderer (a page always uses its browser's GPU)
};

class PlayerDevice {
 public:
  virtual ~PlayerDevice() = default;

  // The parts the runtime is made with; valid while the device lives.
  virtual Devices GetDevices() = 0;
  // Start-up, once the store is open and before the first save: wherever the device keeps its
  // files somewhere they may be lost (a page's memory), each committed save is made lasting.
  virtual void KeepSavesDurable() {}
  // Start-up: how scripts around the game ask about it; a window has none to answer.
  virtual void AnswerQueries(GameQueries queries) { (void)queries; }
  // Once the first frame is on screen: opens the sound device (a slow or missing sound card
  // never holds up the first picture). Until then, and without a device, voices play silently.
  virtual void OpenSound() = 0;
  // Calls `turn` with the number of the game's fixed 1/60 s steps real time asks for (a
  // StepPacer's count: at most a quarter second's after a stall), whenever one is due (a
  // window sleeps until then; a page looks at each animation frame while shown), until it
  // returns false; then `quit` once. A window returns after that. A page's browser calls each
  // turn back after this call has returned to the browser, so a page never returns here:
  // whatever `turn` uses must be on the heap.
  virtual void RunFrames(std::function<bool(int steps)> turn, std::function<void()> quit) = 0;
};

// The device of this build (defined by the device library it links): throws
// std::runtime_error with the reason when it cannot start, AssetError when a font is missing.
std::unique_ptr<PlayerDevice> MakePlayerDevice(const PlayerDeviceOptions& options);

}  // namespace platform
