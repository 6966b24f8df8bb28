// Replays a round record the way the map starts a round: the level's settings, the round
// seed, the boosts bought, then the record's inputs delivered at their logic steps.
#include "server/RoundReplayer.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/core/Assets.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/services/AdvertSdk.h"
#include "state/GameData.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"
#include "state/PlayerPrefsControll.h"

namespace scoreboard {

namespace {

// A round lasts its level's time plus the intro, the countdown and the result panel's second.
constexpr double kRoundSlackSeconds = 30;
constexpr int kStepsPerSecond = 60;

std::vector<LevelSettings> levelTable;

}  // namespace

RoundReplayer::RoundReplayer(const std::filesystem::path& assets) : assets_(assets) {
  platform::Assets::SetFolder(assets_);
  LevelTable::Load(assets_ / "levels.xml");
  levelTable = LevelTable::Levels();
}

ReplayOutcome RoundReplayer::Replay(const std::string& recordText) {
  auto record = nlohmann::json::parse(recordText);
  int32_t levelNumber = record.at("level").get<int32_t>();
  const LevelSettings* level = nullptr;
  for (const LevelSettings& settings : levelTable)
    if (settings.Level == levelNumber) level = &settings;
  ReplayOutcome outcome;
  if (!level) {
    outcome.error = "there is no level " + std::to_string(levelNumber);
    return outcome;
  }
  int64_t steps = record.at("steps").get<int64_t>();
  if (steps < 1 || steps > static_cast<int64_t>((level->TimePlay + 25 + kRoundSlackSeconds) * kStepsPerSecond)) {
    outcome.error = "the round's steps are beyond its level's time";
    return outcome;
  }

  GameStatics::Reset();
  platform::Assets::SetFolder(assets_);
  platform::Random::SetSource(std::make_unique<platform::SeededRandom>(record.at("seed").get<uint32_t>()));
  const auto& boosts = record.at("boosts");
  platform::ScriptedInput input;
  platform::FixedClock clock;
  platform::RecordingAudio audio(false);
  platform::Runtime runtime(platform::Devices{&input, nullptr, &clock, &audio});
  runtime.AddOverlay(platform::AdvertSdk::Overlay());
  layouts::RegisterGameContent(runtime);
  GameData::X2 = boosts.at("x2").get<bool>();
  GameData::TimePlus = boosts.at("time").get<int32_t>();
  layouts::StartRound(runtime, *level);
  for (const auto& event : record.at("inputs")) {
    platform::ScriptedInput::Event scripted;
    scripted.frame = event.at(0).get<int64_t>();
    std::string kind = event.at(1).get<std::string>();
    if (kind == "back") {
      scripted.back = true;
    } else {
      scripted.kind = kind == "press" ? platform::ScriptedInput::Event::Kind::Down : platform::ScriptedInput::Event::Kind::Up;
      scripted.canvas = {event.at(2).get<float>(), event.at(3).get<float>()};
    }
    input.Add(scripted);
  }
  for (int64_t step = 0; step < steps; ++step) runtime.Frame();

  outcome.played = true;
  outcome.score = GameData::Score;
  outcome.completed = PlayerPrefsControll::LevelSuccess(levelNumber);
  outcome.counts = {GameData::NumKeo1, GameData::NumKeo2};
  outcome.gameSeconds = static_cast<double>(steps) / kStepsPerSecond;
  return outcome;
}

}  // namespace scoreboard
