// Input scripts on the headless device: reading a script, queueing its events and delivering
// them frame by frame, for overlapping drags (one press a frame, so most steps wait) and for a
// script listed last frame first. Both should grow in proportion to the events.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/files/InputScript.h"
#include "platform/headless/HeadlessDevice.h"

namespace {

namespace fs = std::filesystem;

fs::path WriteScript(const std::string& name, const std::function<void(std::ofstream&)>& lines) {
  fs::path file = fs::temp_directory_path() / ("candy-script-bench-" + std::to_string(getpid()) + name);
  std::ofstream out(file);
  lines(out);
  return file;
}

// Reads, queues and plays the script until every event is delivered; returns the events.
int64_t Play(const fs::path& file) {
  files::InputScript script;
  std::string error;
  if (!files::InputScript::Load(file.string(), {9, 7}, script, error)) std::abort();
  platform::ScriptedInput input;
  int64_t steps = 0, lastFrame = 0;
  for (const files::ScriptLine& line : script.lines) {
    platform::ScriptedInput::Event event;
    event.frame = line.frame;
    event.canvas = {line.x, line.y};
    if (line.action == files::ScriptLine::Action::Drag) {
      event.dragTo = {line.x1, line.y1};
      event.dragFrames = line.count;
    }
    steps += line.action == files::ScriptLine::Action::Drag ? line.count + 1 : 1;
    lastFrame = std::max(lastFrame, line.frame);
    input.Add(std::move(event));
  }
  int64_t delivered = 0;
  for (int64_t frame = 1; delivered < steps; ++frame) {
    platform::InputState state;
    input.Read(frame, state);
    delivered += state.pointerWentDown || state.pointerWentUp || state.pointerHeld ? 1 : 0;
    if (frame > lastFrame + steps + 1) std::abort();  // an event was lost
  }
  return steps;
}

// About 2.5 KB: a hundred drags of a minute each, all from the same frames.
void OverlappingDrags(benchmark::State& state) {
  fs::path file = WriteScript("drags", [](std::ofstream& out) {
    for (int i = 0; i < 100; ++i) out << 1 + i % 7 << " drag 10 20 470 780 3600\n";
  });
  int64_t events = 0;
  for (auto _ : state) events = Play(file);
  fs::remove(file);
  state.counters["script_bytes"] = 100 * 25;
  state.counters["events"] = static_cast<double>(events);
  state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(OverlappingDrags)->Unit(benchmark::kMillisecond)->Iterations(3);

// Taps listed from the last frame to the first.
void LastFrameFirst(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  fs::path file = WriteScript("reversed", [lines](std::ofstream& out) {
    for (int frame = lines; frame >= 1; --frame) out << frame << " tap-at 0 0\n";
  });
  for (auto _ : state) benchmark::DoNotOptimize(Play(file));
  fs::remove(file);
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(LastFrameFirst)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
