// A round of the game on the headless device for benchmarks: content loaded, a seeded board
// (or one given letter by letter), and helpers to tap cells.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/ScriptedRandom.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/services/AdvertSdk.h"
#include "platform/store/Preferences.h"
#include "platform/world/Camera.h"
#include "screens/MainGame.h"
#include "services/Admanager2.h"
#include "state/GameData.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"

struct BenchRound {
  platform::ScriptedInput input;
  platform::FixedClock clock;
  platform::RecordingAudio audio;
  std::unique_ptr<platform::Runtime> runtime;

  // `kinds`: template indexes for the first pieces made (empty: seeded random throughout).
  // `display`: where frames are drawn (none: nothing is drawn).
  explicit BenchRound(int level = 1, std::vector<int> kinds = {}, int timePlay = 0,
                      platform::Display* display = nullptr) {
    GameStatics::Reset();
    runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, display, &clock, &audio});
    runtime->AddOverlay(platform::AdvertSdk::Overlay());
    platform::Assets::SetFolder(CANDY_BENCH_ASSETS);
    LevelTable::Load(platform::Assets::DataFile("levels.xml"));
    layouts::RegisterGameContent(*runtime);
    platform::Random::SetSource(std::make_unique<platform::ScriptedRandom>(std::move(kinds), 11));
    LevelSettings settings = *LevelTable::Find(level);
    if (timePlay > 0) settings.TimePlay = timePlay;
    layouts::StartRound(*runtime, settings);
  }

  GameControll* Controller() { return GameControll::Current(); }
  void RunUntilBoardSettles() {
    while (!Controller()) runtime->Frame();
    for (int i = 0; i < 150; ++i) runtime->Frame();
  }
  // Presses the pointer on the piece in [row, col] in the next frame.
  void TapNextFrame(int row, int col) {
    platform::Vec3 p = Controller()->Keos[row][col].Get()->WorldPosition();
    platform::ScriptedInput::Event event;
    event.frame = platform::Time::FrameCount() + 1;
    event.canvas = platform::Camera::Main().WorldToScreen({p.x, p.y});
    input.Add(event);
  }
};
