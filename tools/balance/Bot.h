// The players of simulated rounds. Each looks at the board as it is on the screen and picks
// one piece to tap among those that have landed: `random` any piece, `greedy` the largest
// group, `mission` the largest group of a kind the mission still needs (else the largest group).
// The last two only tap groups the game eats (three or more) and otherwise wait.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/balance/BoardView.h"

enum class BotKind { Random, Greedy, Mission };

// What the level's mission still asks for, read from the round's shared state.
struct MissionNeeds {
  std::vector<KEOCOLLECTION> kinds;  // kinds whose target is not reached yet (collection levels)

  static MissionNeeds FromGameData();
};

// A small generator whose sequence is the same on every machine and standard library.
class BotRandom {
 public:
  explicit BotRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A whole number in [0, n); 0 when n is 0.
  int Below(int n);
  // A number in [0, 1).
  double Unit();

 private:
  uint64_t state_;
};

class Bot {
 public:
  static const char* Name(BotKind kind);
  // "random", "greedy" or "mission"; false for anything else.
  static bool Parse(std::string_view name, BotKind& kind);
  // The cell to tap; none while nothing the bot would tap has landed.
  static std::optional<BoardCell> Choose(BotKind kind, const BoardView& board, const MissionNeeds& needs,
                                         BotRandom& random);

 private:
  static std::optional<BoardCell> AnyPiece(const BoardView& board, BotRandom& random);
  // The largest landed group of one of `kinds` (of any kind if `kinds` is null); ties go to the
  // first in scan order. Null when there is none.
  static const BoardView::Group* Largest(const BoardView& board, const std::vector<KEOCOLLECTION>* kinds);
};
