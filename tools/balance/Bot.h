// The players of simulated rounds. Each looks at the board as it is on the screen and picks
// one piece to tap among those that have landed: `random` any piece, `greedy` the largest
// group, `mission` the largest group of a kind the mission still needs (else the largest group).
// The last two only tap groups the game eats (three or more) and otherwise wait. The three
// people play at their own pace and see a piece only a moment after it lands: `casual` taps as
// `mission` four times in five and any group the game eats otherwise, `engaged` and `expert`
// always as `mission`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/balance/BoardView.h"

enum class BotKind { Random, Greedy, Mission, Casual, Engaged, Expert };

// How a player's hand and eye keep up with the board.
struct BotPace {
  double tapSeconds = 0;       // between two taps; 0: the run's --pace
  double reactionSeconds = 0;  // from a piece landing to the player tapping it
  double sensibleShare = 1;    // share of taps chosen as the mission bot would
};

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
  // "random", "greedy", "mission", "casual", "engaged" or "expert"; false for anything else.
  static bool Parse(std::string_view name, BotKind& kind);
  static BotPace Pace(BotKind kind);
  // Every player, the bots first.
  static const std::vector<BotKind>& All();
  // The cell to tap; none while nothing the bot would tap has landed.
  static std::optional<BoardCell> Choose(BotKind kind, const BoardView& board, const MissionNeeds& needs,
                                         BotRandom& random);

 private:
  static std::optional<BoardCell> AnyPiece(const BoardView& board, BotRandom& random);
  // The largest landed group of one of `kinds` (of any kind if `kinds` is null); ties go to the
  // first in scan order. Null when there is none.
  // Any landed group the game eats, at random; null when there is none.
  static const BoardView::Group* AnyEatenGroup(const BoardView& board, BotRandom& random);
  static const BoardView::Group* Largest(const BoardView& board, const std::vector<KEOCOLLECTION>* kinds);
};
