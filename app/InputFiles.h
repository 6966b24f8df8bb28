// The level designer's and tester's input files: a board fixture (--board) and an input
// script (--script). Both report the first problem as "FILE:LINE: what is wrong".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Random.h"

// The kinds the game creates, in creation order: the setup's 63 pieces (row 0 first, left to
// right), then the refill line.
struct BoardFixture {
  std::vector<std::string> kinds;

  static bool Load(const std::string& file, BoardFixture& fixture, std::string& error);
};

// Hands out the fixture's kinds as template indexes, then falls back to a seeded generator.
class ScriptedRandom : public platform::RandomSource {
 public:
  ScriptedRandom(std::vector<int> script, uint64_t seed) : script_(std::move(script)), fallback_(seed) {}
  int Range(int minInclusive, int maxExclusive) override;

 private:
  std::vector<int> script_;
  size_t next_ = 0;
  platform::SeededRandom fallback_;
};

struct ScriptLine {
  int64_t frame = 0;
  enum class Action { Tap, TapAt, KeyEscape, Click } action = Action::Tap;
  int row = 0, col = 0;  // tap
  float x = 0, y = 0;    // tap-at, world units
  std::string name;      // click
};

struct InputScript {
  std::vector<ScriptLine> lines;
  static bool Load(const std::string& file, InputScript& script, std::string& error);
};
