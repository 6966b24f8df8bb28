// The page's side of the device: calls into the script of index.html and entry points for it.
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <string>

#include "platform/sdl/SdlInput.h"
#include "platform/store/Preferences.h"

namespace platform {
namespace {

std::function<std::string()>& StateSource() {
  static std::function<std::string()> source;
  return source;
}

std::function<std::string()>& LastRoundSource() {
  static std::function<std::string()> source;
  return source;
}

std::function<void()>& FrameStep() {
  static std::function<void()> step;
  return step;
}

std::function<std::string(const std::string&)>& ButtonFinder() {
  static std::function<std::string(const std::string&)> finder;
  return finder;
}

std::function<std::string(int, int)>& CellFinder() {
  static std::function<std::string(int, int)> finder;
  return finder;
}

std::function<void()>& SoundOpener() {
  static std::function<void()> opener;
  return opener;
}

std::string& LastState() {
  static std::string state;
  return state;
}

void OneAnimationFrame() { FrameStep()(); }

}  // namespace

void WebPage::KeepSavesDurable() {
  Preferences::Store().KeepFileCompact();  // each save copies the whole file, twice
  Preferences::Store().SetAfterCommit([] { EM_ASM({ if (Module.candyPersist) Module.candyPersist(); }); });
  // The page knows by now whether this tab keeps the progress; it calls candy_progress_not_kept
  // from here when it does not, and later whenever the browser stops keeping it.
  EM_ASM({ if (Module.candyStoreOpened) Module.candyStoreOpened(); });
}

void WebPage::SetStateSource(std::function<std::string()> source) { StateSource() = std::move(source); }

void WebPage::SetSoundOpener(std::function<void()> opener) { SoundOpener() = std::move(opener); }

void WebPage::SetLastRoundSource(std::function<std::string()> source) { LastRoundSource() = std::move(source); }

void WebPage::SetCellFinder(std::function<std::string(int row, int col)> finder) { CellFinder() = std::move(finder); }

void WebPage::SetButtonFinder(std::function<std::string(const std::string& name)> finder) {
  ButtonFinder() = std::move(finder);
}

void WebPage::RunFrames(std::function<void()> frame) {
  FrameStep() = std::move(frame);
  // SDL fits its drawing buffer to the canvas's place on the page (and the pixel ratio) when
  // the page's size changes; the window exists now, so tell it the size there is.
  EM_ASM({
    window.dispatchEvent(new Event('resize'));
    if (Module.candyFramesStarted) Module.candyFramesStarted();
  });
  // 0: the browser's own animation frames; true: this call does not return to its caller,
  // whose locals are then gone, so everything the frames use must live elsewhere.
  emscripten_set_main_loop(OneAnimationFrame, 0, true);
  __builtin_unreachable();
}

void WebPage::ShowQuitScreen() {
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.candyQuit) Module.candyQuit(); });
}

}  // namespace platform

extern "C" {

// window.candy.state(): the state object as JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* candy_state() {
  auto& source = platform::StateSource();
  platform::LastState() = source ? source() : std::string("null");
  return platform::LastState().c_str();
}

// window.candy.lastRound(): the last round's record as JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* candy_last_round() {
  auto& source = platform::LastRoundSource();
  platform::LastState() = source ? source() : std::string("null");
  return platform::LastState().c_str();
}

// window.candy.buttonCentre(name): valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* candy_button_centre(const char* name) {
  auto& finder = platform::ButtonFinder();
  platform::LastState() = finder ? finder(name) : std::string("null");
  return platform::LastState().c_str();
}

// window.candy.cellCentre(row, col): valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* candy_cell_centre(int row, int col) {
  auto& finder = platform::CellFinder();
  platform::LastState() = finder ? finder(row, col) : std::string("null");
  return platform::LastState().c_str();
}

// The sounds are in and the player has touched the page: the sound device may open.
EMSCRIPTEN_KEEPALIVE void candy_open_sound() {
  if (auto& opener = platform::SoundOpener()) opener();
}

// The page cannot keep progress (another tab keeps it, the browser's storage failed): the store
// saves nothing more, so the shop refuses what it could not keep.
// `anotherTab`: 1 when another tab keeps the progress, 0 when the browser's storage failed.
EMSCRIPTEN_KEEPALIVE void candy_progress_not_kept(int anotherTab, const char* reason) {
  using Trouble = platform::PreferencesStore::SavingTrouble;
  platform::Preferences::Store().RefuseSaving(std::string("the page cannot keep it: ") + reason,
                                              anotherTab ? Trouble::kAnotherTab : Trouble::kNoBrowserStorage);
}

// The phone's back gesture and the browser's back button: the game's back key, as Escape is.
EMSCRIPTEN_KEEPALIVE void candy_back() { platform::SdlInput::QueueBackKey(); }

}  // extern "C"
