// The replay's hand and clock, read from the record step by step, and the round played with them.
#include "app/RoundReplay.h"

#include "app/RecordPlayback.h"

#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/core/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/services/AdvertSdk.h"
#include "screens/MainGame.h"
#include "screens/PanelGameOver.h"
#include "state/GameData.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"
#include "state/RoundStart.h"

namespace {

// The record's inputs, delivered in step 1 of their step's frame, as the device delivered them.
class RecordedInput : public platform::InputSource {
 public:
  explicit RecordedInput(const RoundRecord& record) : record_(record) {}
  void Read(int64_t frame, platform::InputState& state) override { playback_.ReadInputs(record_, frame, state); }

 private:
  const RoundRecord& record_;
  RecordPlayback playback_;
};

// Fixed 1/60 s steps, and the time of day the record read at each step (noon for a record
// without readings).
class RecordedClock : public platform::FrameClock {
 public:
  explicit RecordedClock(const RoundRecord& record) : record_(record) {}
  platform::Ticks FrameTicks() override { return platform::kSixtiethOfASecond; }
  platform::LocalTime Local() override {
    return playback_.Local(record_, platform::Time::FrameCount()).value_or(platform::LocalTime{12, 0, 0});
  }

 private:
  const RoundRecord& record_;
  RecordPlayback playback_;
};

// 5120 as "5,120", as the result reads to a player.
std::string Grouped(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value), text = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace

bool RoundReplay::ClockPlausible(const RoundRecord& record, std::string& error) {
  constexpr int64_t kStepsASecond = 60;
  // Reading j (from 0) at step s_j: s_b - s_a <= 60 (b - a) + slack for every a < b, that is
  // s_j - 60 j never rises more than the slack above its lowest value before j. The round's
  // end counts as one more reading, the next one that could have come.
  const size_t readings = record.clock.size();
  int64_t lowest = 0, lowestStep = 1;
  for (size_t j = 0; j <= readings; ++j) {
    int64_t step = j < readings ? record.clock[j].step : record.steps + 1;
    int64_t value = step - kStepsASecond * static_cast<int64_t>(j);
    if (j == 0 || value < lowest) {
      lowest = value;
      lowestStep = step;
      continue;
    }
    if (value - lowest > kClockSlackSteps) {
      error = "the record's clock moves on too seldom: from step " + std::to_string(lowestStep) + " to step " +
              std::to_string(step) + " it reads " + std::to_string((step - lowestStep - (value - lowest)) / kStepsASecond) +
              " new seconds (at least one a second of steps is real)";
      return false;
    }
  }
  return true;
}

ReplayOutcome RoundReplay::Play(const RoundRecord& record, const std::filesystem::path& assets) {
  ReplayOutcome outcome;
  if (!ClockPlausible(record, outcome.error)) return outcome;
  const std::filesystem::path folder = assets;  // the reset below may clear what `assets` refers to
  GameStatics::Reset();
  platform::Assets::SetFolder(folder);
  LevelTable::Load(platform::Assets::DataFile("levels.xml"));
  const LevelSettings* level = LevelTable::Find(record.level);
  if (!level) {
    outcome.error = "no level " + std::to_string(record.level) + " in the level table";
    GameStatics::Reset();
    return outcome;
  }
  RecordedInput input(record);
  RecordedClock clock(record);
  platform::RecordingAudio silent(false);
  {
    platform::Runtime runtime(platform::Devices{&input, nullptr, &clock, &silent});
    runtime.AddOverlay(platform::AdvertSdk::Overlay());
    layouts::RegisterGameContent(runtime);
    StartRound(runtime, record, *level);
    for (int64_t step = 1; step <= record.steps && !runtime.QuitRequested(); ++step) runtime.Frame();
    outcome.steps = platform::Time::FrameCount();
    outcome.gameSeconds = platform::TicksToSeconds(platform::Time::Now());
    outcome.resultShown = ShownResult(outcome.result);
    runtime.Shutdown();
  }
  GameStatics::Reset();
  return outcome;
}

void RoundReplay::StartRound(platform::Runtime& runtime, const RoundRecord& record, const LevelSettings& level) {
  // As the shop and the result panel leave them for the round's screen.
  GameData::X2 = record.x2;
  GameData::TimePlus = record.timeBoost;
  MainGame::isrestart = record.quickStart;
  RoundStart::SetPendingSeed(record.seed);
  layouts::StartRound(runtime, level);
}

bool RoundReplay::ShownResult(RoundResult& result) {
  GameControll* controller = GameControll::Current();
  platform::Object* object = controller ? controller->PanelGameOver.Get() : nullptr;
  auto* panel = object ? object->GetComponent<PanelGameOver>() : nullptr;
  if (!panel || !panel->Decided()) return false;
  result = RoundResult{};
  result.score = GameData::Score;
  result.completed = panel->Won();
  if (GameData::MissionType == MISSIONTYPE::COLLECTION && GameData::KeoCollection) {
    size_t targets = GameData::KeoCollection->size();
    if (targets >= 1) result.counts.push_back(GameData::NumKeo1);
    if (targets >= 2) result.counts.push_back(GameData::NumKeo2);
  }
  return true;
}

std::string RoundReplay::FirstDifference(const ReplayOutcome& replay, const RoundRecord& record) {
  if (!replay.error.empty()) return replay.error;
  if (!replay.resultShown) return "replay shows no result by step " + std::to_string(record.steps);
  const RoundResult& got = replay.result;
  const RoundResult& want = record.result;
  if (got.score != want.score) return "replay gives " + Grouped(got.score) + ", not " + Grouped(want.score);
  if (got.counts.size() != want.counts.size())
    return "replay counts " + std::to_string(got.counts.size()) + " targets, not " + std::to_string(want.counts.size());
  for (size_t i = 0; i < got.counts.size(); ++i)
    if (got.counts[i] != want.counts[i])
      return "replay collects " + Grouped(got.counts[i]) + " for target " + std::to_string(i + 1) + ", not " +
             Grouped(want.counts[i]);
  if (got.completed != want.completed)
    return got.completed ? "replay completes the level, the record says failed" : "replay fails the level, the record says completed";
  return "";
}
