// Frame cost of the round screen on the headless device, and heap allocations per steady frame
// (counted by a replaced global operator new).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchRound.h"

namespace {

void SettledFrame(benchmark::State& state) {
  BenchRound round(1, {}, 100000);  // a round that does not end while we measure
  round.RunUntilBoardSettles();
  long before = allocations.load();
  long frames = 0;
  for (auto _ : state) {
    round.runtime->Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(SettledFrame)->Unit(benchmark::kMicrosecond);

// Frames in which pieces glide into emptied cells: after each eat and refill, the next 30
// frames are measured (the eat and refill frames themselves make pieces, so they allocate).
void FallingFrames(benchmark::State& state) {
  BenchRound round(1, {}, 100000);
  round.RunUntilBoardSettles();
  long allocationsWhileFalling = 0, fallingFrames = 0;
  int tap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameControll* controller = round.Controller();
    // Tap cells until one eats a group, then run to the refill.
    do {
      round.TapNextFrame(tap % 9, (tap * 3) % 7);
      ++tap;
      round.runtime->Frame();
    } while (controller->AcceptsTaps());
    while (!controller->AcceptsTaps()) round.runtime->Frame();
    long before = allocations.load();
    state.ResumeTiming();
    for (int i = 0; i < 30; ++i) round.runtime->Frame();
    state.PauseTiming();
    allocationsWhileFalling += allocations.load() - before;
    fallingFrames += 30;
    state.ResumeTiming();
  }
  state.counters["allocs_per_falling_frame"] = static_cast<double>(allocationsWhileFalling) / static_cast<double>(fallingFrames);
}
BENCHMARK(FallingFrames)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
