// The device people play on: an SDL window (or an offscreen surface for screenshots), real
// input, the real clock and the sound card. The application makes one and hands out its parts.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Device.h"
#include "platform/core/RendererChoice.h"
#include "platform/core/StepPacer.h"

namespace platform {

// How the mixer mixes. The desktop's: 16-bit stereo, 1024 samples a buffer (23 ms at 44.1 kHz).
struct SdlMixerOptions {
  bool floatSamples = false;  // 32-bit float samples instead of 16-bit integers
  int channels = 2;           // every clip of the game is mono: 1 lets the output spread it
  int bufferSamples = 1024;   // each buffer costs the same few calls, however long it is
};

// How the picture is drawn: each sprite size and picture in a texture of its own, copied one by
// one (the desktop's), or the batched way a phone's browser needs.
struct SdlDrawOptions {
  // Sprites from shared atlas textures, gathered into one piece of geometry for each run that
  // shares a texture. Not in a window whose renderer fell back to software.
  bool batch = false;
  // With `batch`: a sprite size is rasterised only once it holds for this many frames in a row;
  // until then it is stretched from a picture already made. 0: every size drawn sharp at once.
  int settleFrames = 0;
};

// The page's way: batched, with a size settled after eight frames (a piece's pulse or an
// explosion growing, both over within 0.3 s, is stretched from a picture already made rather
// than rasterised mid-round).
constexpr SdlDrawOptions kBatchedDrawing{true, 8};

struct SdlOptions {
  bool offscreen = false;  // true: no window and no X server; draws into a 480x800 surface
  bool audio = true;       // false: no sound device; voices are tracked silently
  std::string windowTitle = "Candy Harvest";
  // Window mode; offscreen always draws in software. Batched also sets `drawing` to kBatchedDrawing.
  RendererOption renderer = RendererOption::Auto;
  SdlDrawOptions drawing;
  SdlMixerOptions mixer;
  // The steady clock that paces the steps, in milliseconds from any fixed start; null: the C++
  // library's steady clock.
  double (*steadyMilliseconds)() = nullptr;
};

class SdlDisplay;
class SdlAudio;
class SdlClock;
class SdlInput;
class SdlGlProbe;
class SdlPngWriter;
class SdlLinkOpener;

class SdlDevice {
 public:
  // Start-up. Throws std::runtime_error with the reason if SDL or the window cannot start,
  // AssetError if a font is missing.
  explicit SdlDevice(const SdlOptions& options);
  // Shutdown: closes sound, textures, renderer, window and SDL, in that order.
  ~SdlDevice();
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  Display& GetDisplay();
  // Window mode: events from SDL. Offscreen: an input that never presses anything (the
  // application scripts its own).
  InputSource& GetInput();
  FrameClock& GetClock();
  AudioOutput& GetAudio();
  // PNG files for saved pictures; links open in the desktop's browser only with a window.
  PictureWriter& GetPictureWriter();
  Devices GetDevices();
  // Window mode, between turns of the loop: sleeps until `pacer`'s next 1/60 s step is due,
  // taking input as it arrives (a still game costs next to nothing), and returns the steps
  // real time asks for then: at least one, 0 only once the player has quit. Offscreen: 1 at once.
  int WaitForSteps(StepPacer& pacer);
  // The page, once per animation frame (it cannot sleep): the steps due now, maybe 0.
  int StepsDueNow(StepPacer& pacer);
  // Window mode, once the first frame is on screen: opens the sound device (a slow or missing
  // sound card never holds up the window). Until then, and without a device, voices play silently.
  void OpenSound();

  // A fatal error for the player: always to stderr; also an SDL message box when allowed and
  // a display is reachable. Works with no device made.
  static void ShowFatalError(const std::string& title, const std::string& message, bool allowMessageBox);

 private:
  bool sdlStarted_ = false;
  std::unique_ptr<SdlGlProbe> glProbe_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlDisplay> display_;
  std::unique_ptr<InputSource> input_;
  std::unique_ptr<SdlClock> clock_;
  SdlInput* windowInput_ = nullptr;  // the input_ of window mode
  std::unique_ptr<SdlPngWriter> pictures_;
  std::unique_ptr<SdlLinkOpener> links_;  // none offscreen: a screenshot run opens nothing
};

}  // namespace platform
