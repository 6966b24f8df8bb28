// Frame cost of the round screen on the headless device, and heap allocations per steady frame
// (counted by a replaced global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessDevice.h"
#include "state/GameData.h"
#include "state/LevelTable.h"

static std::atomic<long> allocations{0};

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Round {
  platform::ScriptedInput input;
  platform::FixedClock clock;
  platform::RecordingAudio audio;
  platform::Runtime runtime{platform::Devices{&input, nullptr, &clock, &audio}};
  Round() {
    platform::Log::SetEcho(false);
    platform::Assets::SetFolder(CANDY_BENCH_ASSETS);
    LevelTable::Load(platform::Assets::DataFile("levels.xml"));
    layouts::RegisterGameContent(runtime);
    platform::Random::SetSource(std::make_unique<platform::SeededRandom>(11));
    layouts::AddServices(runtime);
    LevelTable::Choose(*LevelTable::Find(1));
    runtime.StartFirstScreen("MainGame");
    GameData::TimePlay = 100000;  // a round that does not end while we measure
    for (int i = 0; i < 60 * 8; ++i) runtime.Frame();  // intro, countdown, pour-in: all settled
  }
};

void SettledFrame(benchmark::State& state) {
  Round round;
  long before = allocations.load();
  long frames = 0;
  for (auto _ : state) {
    round.runtime.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(SettledFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
