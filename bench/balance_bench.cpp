// The balance tool's speed: simulated rounds per second on one core and on every core, over
// every level of the game's table with the three bots, as a full measuring run plays them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "state/LevelTable.h"
#include "tools/balance/BalanceRun.h"

namespace {

void PlayRounds(benchmark::State& state, int workers, int seeds) {
  platform::Log::SetEcho(false);
  platform::Assets::SetFolder(CANDY_BENCH_ASSETS);
  LevelTable::Load(platform::Assets::DataFile("levels.xml"));
  const std::vector<LevelSettings> table = LevelTable::Levels();
  BalanceSettings settings;
  for (const LevelSettings& level : table) settings.levels.push_back(level.Level);
  settings.seeds = seeds;
  settings.workers = workers;
  double rounds = 0, seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto results = BalanceRun::Run(table, settings, {});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& cell : results) rounds += static_cast<double>(cell.rounds.size());
  }
  state.counters["rounds"] = rounds;
  state.counters["rounds_per_s"] = rounds / seconds;
  state.counters["workers"] = workers;
  // A full run: 50 levels x 200 seeds x 3 bots at this rate.
  state.counters["full_run_s"] = 30000 / (rounds / seconds);
}

void RoundsOnOneCore(benchmark::State& state) { PlayRounds(state, 1, 2); }
BENCHMARK(RoundsOnOneCore)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void RoundsOnAllCores(benchmark::State& state) {
  PlayRounds(state, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), 20);
}
BENCHMARK(RoundsOnAllCores)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
