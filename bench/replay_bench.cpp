// What the score service pays to check one score: a 60 s round played again from its record,
// in this process, with no display and no sound. The record is made first by a round with a
// tap on a landed piece every third of a second, as a quick player taps.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/RoundRecorder.h"
#include "app/RoundReplay.h"
#include "bench/BenchRound.h"
#include "platform/core/Log.h"

namespace {

const LevelSettings& SixtySecondLevel() {
  for (const LevelSettings& level : LevelTable::Levels())
    if (level.TimePlay == 60) return level;
  return LevelTable::Levels().front();
}

// Plays a round on the headless device with the recorder in the input's path; its record.
RoundRecord MakeRecord() {
  GameStatics::Reset();
  platform::Assets::SetFolder(CANDY_BENCH_ASSETS);
  LevelTable::Load(platform::Assets::DataFile("levels.xml"));
  platform::ScriptedInput input;
  platform::FixedClock clock;
  platform::RecordingAudio audio(false);
  RoundRecord made;
  RoundRecorder recorder(input, [&made](const RoundRecord& record) { made = record; });
  platform::Runtime runtime(platform::Devices{&recorder, nullptr, &clock, &audio});
  runtime.AddOverlay(platform::AdvertSdk::Overlay());
  layouts::RegisterGameContent(runtime);
  platform::Random::SetSource(std::make_unique<platform::SeededRandom>(2027));
  layouts::StartRound(runtime, SixtySecondLevel());
  for (int frame = 1; frame <= 6000 && made.steps == 0; ++frame) {
    GameControll* controller = GameControll::Current();
    if (controller && frame % 20 == 0 && !GameControll::isGameOver) {
      int row = frame / 20 % BoardRules::kRows, col = frame / 60 % BoardRules::kColumns;
      if (platform::Object* piece = controller->Keos[row][col].Get()) {
        platform::Vec3 at = piece->WorldPosition();
        platform::ScriptedInput::Event tap;
        tap.frame = frame;
        tap.canvas = platform::Camera::Main().WorldToScreen({at.x, at.y});
        input.Add(tap);
      }
    }
    runtime.Frame();
    recorder.AfterFrame(runtime);
  }
  runtime.Shutdown();
  return made;
}

void ReplayOfASixtySecondRound(benchmark::State& state) {
  platform::Log::SetEcho(false);
  RoundRecord record = MakeRecord();
  const std::filesystem::path assets = CANDY_BENCH_ASSETS;
  std::string difference;
  for (auto _ : state) {
    ReplayOutcome outcome = RoundReplay::Play(record, assets);
    difference = RoundReplay::FirstDifference(outcome, record);
    benchmark::DoNotOptimize(outcome.result.score);
  }
  state.counters["steps"] = static_cast<double>(record.steps);
  state.counters["taps"] = static_cast<double>(record.inputs.size() / 2);
  state.counters["score"] = record.result.score;
  state.counters["same_result"] = difference.empty();
  if (!difference.empty()) std::fprintf(stderr, "replay_bench: %s\n", difference.c_str());
}
BENCHMARK(ReplayOfASixtySecondRound)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
