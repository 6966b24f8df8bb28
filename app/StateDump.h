// The state of the running game as one JSON object: frame, time, screen, board, round,
// GameData, the store, new log lines and new sound calls.
#pragma once

#include <string>
#include <vector>

#include "audio/SoundController.h"

class GameControll;

namespace platform {
class Runtime;
}

class StateDump {
 public:
  explicit StateDump(platform::Runtime& runtime) : runtime_(runtime) {}
  // One JSON object on one line; takes the log lines and sound calls since the last call.
  std::string Take();
  // The board controller of the current screen, if the round has one.
  static GameControll* FindController(platform::Runtime& runtime);

  std::vector<SoundController::Call> soundCalls;  // filled by the sound controller

 private:
  platform::Runtime& runtime_;
};
