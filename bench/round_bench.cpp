// The costly frames of a round and whole rounds on the headless device: the frame that eats a
// group of 13, the frame that refills, the result panel deciding (with disk writes counted),
// and complete rounds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchRound.h"

namespace {

using Clock = std::chrono::steady_clock;

// Row 0 first: a Tao group of 13 across the bottom rows, the rest without groups.
std::vector<int> BoardWithGroupOf13() {
  // Dau Dua / Ot Ngo in 2 x 2 tiles: no two neighbours alike.
  const KEOCOLLECTION tile[4] = {KEOCOLLECTION::DAU, KEOCOLLECTION::DUA, KEOCOLLECTION::OT, KEOCOLLECTION::NGO};
  std::vector<int> kinds;
  for (int r = 0; r < BoardRules::kRows; ++r)
    for (int c = 0; c < BoardRules::kColumns; ++c) {
      bool group = r == 0 || (r == 1 && c < 6);
      kinds.push_back(CandyDrawIndex(group ? KEOCOLLECTION::TAO : tile[(r % 2) * 2 + c % 2]));
    }
  return kinds;
}

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void EatAndRefillFrames(benchmark::State& state) {
  double eatTotal = 0, refillTotal = 0;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchRound round(1, BoardWithGroupOf13());
    round.RunUntilBoardSettles();
    round.TapNextFrame(0, 0);
    state.ResumeTiming();
    auto start = Clock::now();
    round.runtime->Frame();  // the tap: search, flags, scheduling
    eatTotal += Microseconds(Clock::now() - start);
    state.PauseTiming();
    // The refill comes 0.3 s later, in one frame: find it by the controller taking taps again.
    GameControll* controller = round.Controller();
    double refill = 0;
    while (!controller->AcceptsTaps()) {
      start = Clock::now();
      round.runtime->Frame();
      refill = Microseconds(Clock::now() - start);
    }
    refillTotal += refill;
    ++rounds;
    state.ResumeTiming();
  }
  state.counters["eat_frame_us"] = eatTotal / rounds;
  state.counters["refill_frame_us"] = refillTotal / rounds;
}
BENCHMARK(EatAndRefillFrames)->Iterations(100)->Unit(benchmark::kMillisecond);

void RoundOf3600FramesWithATapEvery30(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    BenchRound round(1, {}, 100000);
    for (int64_t frame = 30; frame <= 3600; frame += 30) {
      platform::ScriptedInput::Event event;
      event.frame = frame;
      event.canvas = {40.0f + (frame * 7) % 400, 180.0f + (frame * 13) % 500};
      round.input.Add(event);
    }
    state.ResumeTiming();
    for (int i = 0; i < 3600; ++i) round.runtime->Frame();
  }
}
BENCHMARK(RoundOf3600FramesWithATapEvery30)->Iterations(20)->Unit(benchmark::kMillisecond);

void WholeRoundOfLevel1(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    BenchRound round(1);
    state.ResumeTiming();
    platform::Object* panel = nullptr;
    while (!panel || !GameControll::isGameOver) {
      round.runtime->Frame();
      panel = round.runtime->Find("BG_GameOver");
    }
  }
}
BENCHMARK(WholeRoundOfLevel1)->Iterations(20)->Unit(benchmark::kMillisecond);

void ResultPanelDecidingFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "candy-bench-store";
  fs::remove_all(dir);
  fs::create_directories(dir);
  platform::Preferences::Reopen(dir / "progress.sqlite");
  BenchRound round(1, {}, 2);
  while (!GameControll::isGameOver) round.runtime->Frame();
  GameData::NumKeo1 = 1000;  // completed: every frame saves high score, best and level
  for (int i = 0; i < 120; ++i) round.runtime->Frame();
  int writesBefore = platform::Preferences::Store().DiskWrites();
  int64_t frames = 0;
  for (auto _ : state) {
    round.runtime->Frame();
    ++frames;
  }
  state.counters["disk_writes_per_frame"] =
      static_cast<double>(platform::Preferences::Store().DiskWrites() - writesBefore) / static_cast<double>(frames);
  platform::Preferences::Reopen({});
  fs::remove_all(dir);
}
BENCHMARK(ResultPanelDecidingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
