// One round record replayed in this process on the headless device with the game's rules.
// The game keeps its state in statics: one replay at a time per process.
#pragma once

#include <filesystem>
#include <string>

#include "server/Verifier.h"

namespace scoreboard {

class RoundReplayer {
 public:
  explicit RoundReplayer(const std::filesystem::path& assets);
  ReplayOutcome Replay(const std::string& recordText);

 private:
  std::filesystem::path assets_;
};

}  // namespace scoreboard
