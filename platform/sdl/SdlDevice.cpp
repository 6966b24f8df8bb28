// Starting and stopping SDL, and the fatal-error box.
#include "platform/sdl/SdlDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlGlProbe.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlPictures.h"
#include "platform/sdl/SdlXServerCheck.h"

namespace platform {
namespace {
// With no X server or Wayland compositor SDL quietly picks its offscreen driver and the window
// would never be seen. Only accept that when someone chose the driver on purpose.
bool RealDisplay() {
  const char* chosen = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  bool invisible = chosen && (std::strcmp(chosen, "offscreen") == 0 || std::strcmp(chosen, "dummy") == 0);
  return !invisible || (asked && *asked);
}
}  // namespace

SdlDevice::SdlDevice(const SdlOptions& options) {
  // Offscreen starts no video subsystem at all: no X server is needed and no GL driver is
  // loaded (which alone would cost tens of megabytes). Audio starts in OpenSound.
  // Only an automatic choice asks the machine (a page names its renderer: the browser draws).
  std::unique_ptr<SdlXServerCheck> xServer;
  bool hardwareGlPossible = true;
  if (!options.offscreen && options.renderer == RendererOption::Auto) {
    // An X server without direct rendering can only give a software GL: no need to ask it.
    // Elsewhere (a GPU, or no X server: Wayland) the GL driver names itself.
    xServer = std::make_unique<SdlXServerCheck>();
    hardwareGlPossible = !xServer->Reachable() || xServer->DirectRendering();
    if (hardwareGlPossible) {
      // Before our own video starts: the probe's child opens its own display connection.
      glProbe_ = std::make_unique<SdlGlProbe>();
      glProbe_->Start();
    }
  }
  Uint32 systems = options.offscreen ? 0 : SDL_INIT_VIDEO;
  if (SDL_Init(systems) != 0)
    throw std::runtime_error(std::string("cannot start SDL video (is a display available?): ") + SDL_GetError());
  sdlStarted_ = true;
  xServer.reset();  // SDL holds its own connection now
  if (glProbe_ && !options.offscreen) glProbe_->Go();
  if (!options.offscreen && !RealDisplay()) {
    SDL_Quit();
    sdlStarted_ = false;
    throw std::runtime_error(
        "cannot open the game window: no display found (SDL fell back to an invisible video driver)");
  }
  try {
    GlRendererQuery queryGl = [] { return std::optional<std::string>(); };
    if (glProbe_) queryGl = [this] { return glProbe_->Answer(); };
    SdlDrawOptions drawing = options.renderer == RendererOption::Batched ? kBatchedDrawing : options.drawing;
    display_ = std::make_unique<SdlDisplay>(options.offscreen, options.windowTitle, options.renderer, queryGl, drawing);
    glProbe_.reset();
    if (options.offscreen) {
      input_ = std::make_unique<SdlNullInput>();
    } else {
      auto input = std::make_unique<SdlInput>(*display_);
      windowInput_ = input.get();
      input_ = std::move(input);
    }
    clock_ = std::make_unique<SdlClock>(options.steadyMilliseconds);
    pictures_ = std::make_unique<SdlPngWriter>();
    if (!options.offscreen) links_ = std::make_unique<SdlLinkOpener>();
    audio_ = std::make_unique<SdlAudio>(options.audio, options.mixer);
  } catch (...) {
    input_.reset();
    display_.reset();
    IMG_Quit();
    SDL_Quit();
    sdlStarted_ = false;
    throw;
  }
}

SdlDevice::~SdlDevice() {
  audio_.reset();
  input_.reset();
  display_.reset();
  clock_.reset();
  if (sdlStarted_) {
    IMG_Quit();
    SDL_Quit();
  }
}

Display& SdlDevice::GetDisplay() { return *display_; }
InputSource& SdlDevice::GetInput() { return *input_; }
FrameClock& SdlDevice::GetClock() { return *clock_; }
AudioOutput& SdlDevice::GetAudio() { return *audio_; }
PictureWriter& SdlDevice::GetPictureWriter() { return *pictures_; }
Devices SdlDevice::GetDevices() {
  return Devices{input_.get(), display_.get(), clock_.get(), audio_.get(), links_.get(), pictures_.get()};
}

int SdlDevice::WaitForSteps(StepPacer& pacer) {
  if (!windowInput_) return 1;
  for (;;) {
    Ticks now = clock_->RealNow();
    int steps = pacer.StepsDue(now);
    if (steps > 0 || windowInput_->QuitRequested()) return steps;
    // Sleeps in whole milliseconds, rounded up: waking a little late costs nothing, since the
    // steps missed meanwhile are run on waking.
    Ticks wait = pacer.NextStepDue() - now;
    windowInput_->WaitUntil(SDL_GetTicks64() + static_cast<uint64_t>((wait + 999'999) / 1'000'000));
  }
}

int SdlDevice::StepsDueNow(StepPacer& pacer) { return pacer.StepsDue(clock_->RealNow()); }

void SdlDevice::OpenSound() { audio_->OpenDevice(); }

void SdlDevice::ShowFatalError(const std::string& title, const std::string& message, bool allowMessageBox) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  std::fflush(stderr);
  if (!allowMessageBox) return;
  // Without a display SDL would only fail (or wait on a connection); stderr has it already.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace platform
