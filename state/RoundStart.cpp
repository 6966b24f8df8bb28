// Drawing the round's seed and noting what the round starts from.
#include "state/RoundStart.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "state/GameData.h"
#include "state/LevelTable.h"

void RoundStart::Begin(bool quickStart) {
  RoundFacts facts;
  facts.seed = pendingSeed ? *pendingSeed : platform::Random::DrawRoundSeed();
  pendingSeed.reset();
  platform::Random::StartRound(facts.seed);
  facts.level = GameData::Level;
  facts.x2 = GameData::X2;
  // A replayed round keeps the time its first try was given (the boost went into TimePlay),
  // so the boost is what the round has over its level's own time.
  const LevelSettings* level = LevelTable::Find(GameData::Level);
  int32_t levelTime = level ? level->TimePlay : GameData::TimePlay;
  facts.timeBoost = GameData::TimeWithBoost(GameData::TimePlay, GameData::TimePlus) - levelTime;
  facts.quickStart = quickStart;
  // Built before frame 1, or in step 6 of the current frame: either way the next frame is
  // the round's first.
  facts.firstFrame = platform::Time::FrameCount() + 1;
  facts.serial = current.serial + 1;
  current = facts;
}
