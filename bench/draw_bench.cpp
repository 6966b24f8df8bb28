// The page's drawing path measured natively: a settled round frame drawn on the offscreen
// display as the desktop copies it and batched as the page draws it (atlas textures, one piece
// of geometry for each run that shares one), with the geometry runs a frame sends.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRound.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlDisplay.h"

namespace {

std::unique_ptr<platform::SdlDevice> OffscreenDevice(bool batched) {
  platform::SdlOptions options;
  options.offscreen = true;
  options.audio = false;
  options.renderer = batched ? platform::RendererOption::Batched : platform::RendererOption::Auto;
  return std::make_unique<platform::SdlDevice>(options);
}

const char* WayOf(bool batched) { return batched ? "batched" : "copies"; }

// Arg 0: copies, 1: batched. Every frame is drawn, as a frame whose picture changed is.
void SettledRoundFrame(benchmark::State& state) {
  bool batched = state.range(0) != 0;
  auto device = OffscreenDevice(batched);
  auto& display = static_cast<platform::SdlDisplay&>(device->GetDisplay());
  BenchRound round(1, {}, 100000, &display);
  round.RunUntilBoardSettles();
  size_t runsBefore = display.DrawRuns();
  for (auto _ : state) {
    round.runtime->RequestRedraw();
    round.runtime->Frame();
  }
  state.SetLabel(WayOf(batched));
  state.counters["runs_per_frame"] = static_cast<double>(display.DrawRuns() - runsBefore) / state.iterations();
}
BENCHMARK(SettledRoundFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
