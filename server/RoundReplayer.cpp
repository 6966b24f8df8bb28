// The service's replay is the game's own: the record read as the game reads it, played on the
// headless device by RoundReplay, and compared with what the record says the game showed.
#include "server/RoundReplayer.h"

#include "app/RoundReplay.h"
#include "app/files/RoundRecord.h"
#include "platform/core/Log.h"

namespace scoreboard {

RoundReplayer::RoundReplayer(const std::filesystem::path& assets) : assets_(assets) {}

scoreboard::ReplayOutcome RoundReplayer::Replay(const std::string& recordText) {
  scoreboard::ReplayOutcome outcome;
  RoundRecord record;
  std::string error;
  if (!RoundRecord::Parse(recordText, record, error)) {
    outcome.error = "the record is not well formed: " + error;
    return outcome;
  }
  ::ReplayOutcome replay = RoundReplay::Play(record, assets_);
  if (!replay.error.empty()) {
    outcome.error = replay.error;
    return outcome;
  }
  outcome.played = true;
  outcome.difference = RoundReplay::FirstDifference(replay, record);
  outcome.score = replay.result.score;
  outcome.completed = replay.result.completed;
  outcome.counts.assign(replay.result.counts.begin(), replay.result.counts.end());
  outcome.gameSeconds = replay.gameSeconds;
  return outcome;
}

}  // namespace scoreboard
