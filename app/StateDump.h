// The state of the running game as one JSON object: frame, time, screen, board, round,
// GameData, the store, new log lines and new sound calls.
#pragma once

#include <string>
#include <vector>

namespace platform {
class RecordingAudio;
class Runtime;
}

class StateDump {
 public:
  // `sounds`: the device whose calls the dump lists, named by the sound controller's channels.
  StateDump(platform::Runtime& runtime, platform::RecordingAudio& sounds) : runtime_(runtime), sounds_(sounds) {}
  // One JSON object on one line; takes the log lines and sound calls since the last call.
  std::string Take();

 private:
  platform::Runtime& runtime_;
  platform::RecordingAudio& sounds_;
};
