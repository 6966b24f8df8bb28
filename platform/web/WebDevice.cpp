// Setting the SDL device up for a page, and the page's frames.
#include "platform/web/WebDevice.h"

#include <emscripten.h>

#include "platform/core/Assets.h"
#include "platform/web/WebPage.h"

namespace platform {
namespace {
// The browser's own steady clock, asked directly: one call into the page's script instead of
// the C library's two.
double BrowserMilliseconds() { return emscripten_get_now(); }
}  // namespace

SdlOptions WebDevice::PageOptions() {
  SdlOptions options;
  // WebGL: the browser's own choice of GPU or software; SDL's software renderer in a page
  // draws at one pixel per page pixel, blurred on a phone's denser screen.
  options.renderer = RendererOption::Gpu;
  // Each GL call costs a phone's browser far more than a desktop driver: atlas textures,
  // batches, and sizes held only a few frames stretched from pictures already made.
  options.drawing = kBatchedDrawing;
  // The page mixes on its main thread, between frames: in the browser's own sample format, so
  // that SDL need not convert every buffer, and in mono, as every clip of the game is, which
  // the browser spreads over both speakers alike; half the samples to mix and to hand over.
  // 2048 samples (46 ms at 44.1 kHz) come half as often as the desktop's 1024.
  options.mixer = SdlMixerOptions{true, 1, 2048};
  options.steadyMilliseconds = &BrowserMilliseconds;
  return options;
}

WebDevice::WebDevice() : sdl_(PageOptions()) {
  Assets::SetSoundFileExtension(".ogg");
  WebPage::SetSoundOpener([this] { sdl_.OpenSound(); });
}

Devices WebDevice::GetDevices() {
  Devices devices = sdl_.GetDevices();
  devices.pictures = &pictures_;
  devices.clock = &clock_;
  return devices;
}

void WebDevice::KeepSavesDurable() { WebPage::KeepSavesDurable(); }

void WebDevice::AnswerQueries(GameQueries queries) {
  WebPage::SetStateSource(std::move(queries.state));
  WebPage::SetButtonFinder(std::move(queries.buttonCentre));
  WebPage::SetCellFinder(std::move(queries.cellCentre));
  WebPage::SetLastRoundSource(std::move(queries.lastRound));
}

void WebDevice::RunFrames(std::function<bool(int steps)> turn, std::function<void()> quit) {
  WebPage::RunFrames([this, turn = std::move(turn), quit = std::move(quit)] {
    // An animation frame may come before the next step is due (a 120 Hz screen): nothing then.
    int steps = pacer_.StepsDue(WebClock::ShownNow());
    if (steps == 0 || turn(steps)) return;
    quit();
    WebPage::ShowQuitScreen();
  });
}

std::unique_ptr<PlayerDevice> MakePlayerDevice(const PlayerDeviceOptions&) { return std::make_unique<WebDevice>(); }

}  // namespace platform
