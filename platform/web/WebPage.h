// What only a page has: one frame per animation frame, the hidden page, the saved progress
// in the browser's own storage, the back gesture, the state for scripts, the quiet quit screen.
#pragma once

#include <functional>
#include <string>

namespace platform {

class WebPage {
 public:
  // Start-up, once the store is open: every committed save is copied to the browser's
  // lasting storage (IndexedDB; the page puts the files back before the game starts) at once.
  static void KeepSavesDurable();
  // Start-up: what window.candy.state() returns (the dump's JSON object), asked at any time.
  static void SetStateSource(std::function<std::string()> source);
  // Start-up: what window.candy.lastRound() returns: the last round's record as JSON text, or
  // "null" before any round showed its result.
  static void SetLastRoundSource(std::function<std::string()> source);
  // Start-up: where window.candy.buttonCentre(name) finds a button a tap would press now,
  // as a JSON [x, y] in canvas pixels, or null (for tests and level designers; changes nothing).
  static void SetButtonFinder(std::function<std::string(const std::string& name)> finder);
  // Start-up: where window.candy.cellCentre(row, col) finds the board cell a tap would hit, as
  // a JSON [x, y] in canvas pixels, or null off a round (as a script's "tap ROW COL" aims).
  static void SetCellFinder(std::function<std::string(int row, int col)> finder);
  // Runs `frame` once per animation frame while the page is shown; never returns (the browser
  // calls back). The page stops calling while hidden and its sound is suspended meanwhile.
  [[noreturn]] static void RunFrames(std::function<void()> frame);
  // Start-up: what opens the sound device, called by the page (at most once a visit) when
  // the sounds that follow the game's first data are in and the player has touched the page:
  // a browser lets sound start only then, and before it a sound file holds only its first bytes.
  static void SetSoundOpener(std::function<void()> opener);
  // After the game's quit steps: stops the frames and shows the page's quiet screen, whose
  // one button starts the game again.
  static void ShowQuitScreen();
};

}  // namespace platform
