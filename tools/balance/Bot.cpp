// The three ways of choosing a tap.
#include "tools/balance/Bot.h"

#include <algorithm>

namespace {
constexpr int kEaten = 3;  // the smallest group the game eats
}  // namespace

// Lists the kinds that still fall short of their target. With targets of 10 and 8 and counts of 10
// and 5, only the second kind is listed. The list stays empty for a mission that is not a
// collection and once the targets are met; Choose then finds no group by kind and takes the
// largest of any kind.
MissionNeeds MissionNeeds::FromGameData() {
  MissionNeeds needs;
  const auto& targets = GameData::KeoCollection;
  if (GameData::MissionType != MISSIONTYPE::COLLECTION || !targets) return needs;
  const int32_t collected[2] = {GameData::NumKeo1, GameData::NumKeo2};
  // There are two counters, so only the first two targets are compared.
  for (size_t i = 0; i < targets->size() && i < 2; ++i)
    if (collected[i] < (*targets)[i].Count) needs.kinds.push_back((*targets)[i].KeoCollection);
  return needs;
}

// The state moves on by an odd constant, wrapping at 64 bits, so it passes through all 2^64 values
// before repeating.
uint64_t BotRandom::Next() {
  // SplitMix64: tiny, fast and well mixed.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The remainder slightly favours small results, which does not show for an n as small as a board.
// When n is 0 or less nothing is drawn, so the sequence does not advance.
int BotRandom::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
// result is therefore just below 1.
double BotRandom::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

const char* Bot::Name(BotKind kind) {
  switch (kind) {
    case BotKind::Random: return "random";
    case BotKind::Greedy: return "greedy";
    case BotKind::Mission: return "mission";
    case BotKind::Casual: return "casual";
    case BotKind::Engaged: return "engaged";
    case BotKind::Expert: return "expert";
  }
  return "?";
}

// The match is exact, case included, and `kind` keeps its old value when no name fits.
bool Bot::Parse(std::string_view name, BotKind& kind) {
  for (BotKind candidate : All())
    if (name == Name(candidate)) {
      kind = candidate;
      return true;
    }
  return false;
}

// Parse searches this list, so a kind missing here cannot be chosen by name.
const std::vector<BotKind>& Bot::All() {
  static const std::vector<BotKind> all = {BotKind::Random, BotKind::Greedy,  BotKind::Mission,
                                           BotKind::Casual, BotKind::Engaged, BotKind::Expert};
  return all;
}

// The default's zero tap time makes RoundPlayer::For use the run's pace, and its zero reaction
// turns Sight off.
BotPace Bot::Pace(BotKind kind) {
  // A tap every 1.2 s, 0.6 s and 0.35 s: a relaxed player, one paying attention, and one racing
  // the clock. The reaction is the time to see that a piece has come to rest and aim at it.
  switch (kind) {
    case BotKind::Casual: return {1.2, 0.45, 0.8};
    case BotKind::Engaged: return {0.6, 0.35, 1};
    case BotKind::Expert: return {0.35, 0.25, 1};
    default: return {};
  }
}

std::optional<BoardCell> Bot::Choose(BotKind kind, const BoardView& board, const MissionNeeds& needs,
                                     BotRandom& random) {
  const BoardView::Group* group = nullptr;
  switch (kind) {
    case BotKind::Random:
      // Returns before the size check below, so this player also taps pairs and singles.
      return AnyPiece(board, random);
    case BotKind::Greedy:
      group = Largest(board, nullptr);
      break;
    case BotKind::Casual:
      // A draw of 0.85 is not below 0.8 and picks a group at random; 0.3 falls through to the
      // mission choice. Each call draws again, even if it ends in waiting.
      if (random.Unit() >= Pace(kind).sensibleShare) {
        group = AnyEatenGroup(board, random);
        break;
      }
      [[fallthrough]];
    case BotKind::Mission:
    case BotKind::Engaged:
    case BotKind::Expert:
      group = Largest(board, &needs.kinds);
      // If the needed kinds offer at most a pair while another kind has a group of five, the five
      // are tapped.
      if (!group || group->Size() < kEaten) group = Largest(board, nullptr);
      break;
  }
  // A pair or a single only pulses: these players wait for a group the game eats.
  if (!group || group->Size() < kEaten) return std::nullopt;
  return group->cells.front();
}

std::optional<BoardCell> Bot::AnyPiece(const BoardView& board, BotRandom& random) {
  std::vector<BoardCell> landed;
  for (int r = 0; r < board.rows; ++r)
    for (int c = 0; c < board.cols; ++c)
      if (board.At(r, c).present && board.At(r, c).landed) landed.push_back({r, c});
  if (landed.empty()) return std::nullopt;
  return landed[static_cast<size_t>(random.Below(static_cast<int>(landed.size())))];
}

// Each group has the same chance whatever its size, unlike AnyPiece, where a large group is hit
// more often.
const BoardView::Group* Bot::AnyEatenGroup(const BoardView& board, BotRandom& random) {
  std::vector<const BoardView::Group*> eaten;
  for (const BoardView::Group& group : board.groups)
    if (group.landed && group.Size() >= kEaten) eaten.push_back(&group);
  if (eaten.empty()) return nullptr;
  return eaten[static_cast<size_t>(random.Below(static_cast<int>(eaten.size())))];
}

// A null `kinds` lets every kind through, while an empty list lets none. The result points into
// `board.groups` and is valid only as long as they are.
const BoardView::Group* Bot::Largest(const BoardView& board, const std::vector<KEOCOLLECTION>* kinds) {
  const BoardView::Group* best = nullptr;
  for (const BoardView::Group& group : board.groups) {
    if (!group.landed) continue;
    if (kinds && std::find(kinds->begin(), kinds->end(), group.kind) == kinds->end()) continue;
    // Strictly greater, so the earlier of two equal groups stays and the choice is repeatable.
    if (!best || group.Size() > best->Size()) best = &group;
  }
  return best;
}
