// The menu screen on the headless device: a frame of the world map while it scrolls (time and
// heap allocations), with the fifty levels of the game and with a table of 10,000, and the
// frame that opens the map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "layouts/Layouts.h"
#include "platform/core/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/services/AdvertSdk.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Widgets.h"
#include "state/GameData.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"

namespace {

namespace fs = std::filesystem;

// A level table of `count` levels in the game's format, written once per count.
fs::path LevelTableOf(int count) {
  fs::path file = fs::temp_directory_path() / ("candy-bench-levels-" + std::to_string(count) + ".xml");
  std::ofstream out(file, std::ios::trunc);
  out << "<levels>\n";
  for (int level = 1; level <= count; ++level) {
    if (level % 3 == 0)
      out << "<level number=\"" << level << "\" mission=\"score\" target=\"" << 500 + level << "\" time=\"60\"/>\n";
    else
      out << "<level number=\"" << level << "\" mission=\"collection\" time=\"60\"><collect kind=\"Ngo\" count=\"20\"/>"
          << (level % 3 == 2 ? "<collect kind=\"Dau\" count=\"12\"/>" : "") << "</level>\n";
  }
  out << "</levels>\n";
  return file;
}

struct BenchMenu {
  platform::ScriptedInput input;
  platform::FixedClock clock;
  platform::RecordingAudio audio;
  std::unique_ptr<platform::Runtime> runtime;

  // The menu screen as after a round (no loading panel), on the main menu.
  explicit BenchMenu(int levels) {
    GameStatics::Reset();
    runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, nullptr, &clock, &audio});
    runtime->AddOverlay(platform::AdvertSdk::Overlay());
    platform::Assets::SetFolder(CANDY_BENCH_ASSETS);
    LevelTable::Load(levels == 50 ? platform::Assets::DataFile("levels.xml") : LevelTableOf(levels));
    layouts::RegisterGameContent(*runtime);
    layouts::SetMenuTestModel(true);  // every entry open, as many buttons as can be
    GameData::FirstStart = false;
    runtime->StartFirstScreen("Map");
    for (int i = 0; i < 30; ++i) runtime->Frame();
  }
  void OpenMap() { runtime->Find("Play")->GetComponent<platform::Button>()->Click(); }
  platform::Scrollbar* Bar() {
    return runtime->Find("WorldMap")->FindChild("Scrollbar")->GetComponent<platform::Scrollbar>();
  }
};

// The map glides at 1,200 pixels a second (20 a frame), down and back over 3,200 pixels (forty
// levels), in the middle of the map, whatever its length.
void ScrollingMapFrame(benchmark::State& state) {
  BenchMenu menu(static_cast<int>(state.range(0)));
  menu.OpenMap();
  platform::Scrollbar* bar = menu.Bar();
  auto* view = menu.runtime->Find("WorldMap")->GetComponent<platform::ScrollView>();
  float range = view->Range(), start = std::max(0.0f, range * 0.5f - 1600.0f);
  auto offsetAt = [&](long frame) {
    long step = frame % 320;  // 160 frames down, 160 back
    return start + 20.0f * static_cast<float>(step < 160 ? step : 320 - step);
  };
  // One round trip first: every entry on the way has been shown once, so the measured frames
  // make nothing new.
  for (long i = 0; i < 320; ++i) {
    bar->SetValue(1.0f - offsetAt(i) / range);
    menu.runtime->Frame();
  }
  long before = allocations.load();
  long frames = 0;
  for (auto _ : state) {
    bar->SetValue(1.0f - offsetAt(frames) / range);
    menu.runtime->Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(ScrollingMapFrame)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The frame in which the play button opens the map: its tiles near the top come alive.
void FrameThatOpensTheMap(benchmark::State& state) {
  BenchMenu menu(50);
  for (auto _ : state) {
    state.PauseTiming();
    menu.runtime->LoadScreen("Map");
    for (int i = 0; i < 3; ++i) menu.runtime->Frame();
    state.ResumeTiming();
    menu.OpenMap();
    menu.runtime->Frame();
  }
}
BENCHMARK(FrameThatOpensTheMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
