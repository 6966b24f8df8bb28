// The headless test fixture.
#include "tests/support/GameFixture.h"

#include <filesystem>

#include "audio/SoundController.h"
#include "layouts/Layouts.h"
#include "platform/core/Assets.h"
#include "platform/services/AdvertSdk.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Widgets.h"
#include "platform/world/Camera.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"

// Builds a headless game around one Runtime and lets a test drive it frame by frame. SetUp creates
// the runtime on the fixture's own input, clock and audio, so LoadGameContent, which registers
// content on that runtime, has to come after it. TapWorld and PressBack only queue an event
// stamped for the next frame; nothing happens until RunFrames or RunSeconds runs that frame, while
// TapButton runs it itself.
void GameFixture::SetUp() {
  GameStatics::Reset();
  platform::Assets::SetFolder(CANDY_BUILD_DIR "/assets");
  runtime = std::make_unique<platform::Runtime>(platform::Devices{&input, display, &clock, &audio});
  runtime->AddOverlay(platform::AdvertSdk::Overlay());
}

void GameFixture::TearDown() {
  // The runtime goes first, so its objects are destroyed while the statics they ran with are still
  // in place.
  runtime.reset();
  GameStatics::Reset();
}

std::filesystem::path TestLevelTable() {
  return std::filesystem::path(CANDY_SOURCE_DIR) / "tests" / "support" / "levels.xml";
}

void GameFixture::LoadGameContent() {
  // The tests' own table: retuning the game's levels changes no test.
  LevelTable::Load(TestLevelTable());
  layouts::RegisterGameContent(*runtime);
}

void GameFixture::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) runtime->Frame();
}

void GameFixture::RunSeconds(double seconds) {
  // The end is fixed once and tested before each frame: 0.02 s runs two frames of 1/60 s, and 0 s
  // runs none.
  platform::Ticks end = platform::Time::Now() + platform::SecondsToTicks(seconds);
  while (platform::Time::Now() < end) runtime->Frame();
}

void GameFixture::TapWorld(float x, float y) {
  platform::ScriptedInput::Event event;
  event.frame = platform::Time::FrameCount() + 1;
  event.canvas = platform::Camera::Main().WorldToScreen({x, y});
  input.Add(event);
}

void GameFixture::PressBack() {
  platform::ScriptedInput::Event event;
  event.frame = platform::Time::FrameCount() + 1;
  event.back = true;
  input.Add(event);
}

int64_t GameFixture::Frame() const { return platform::Time::FrameCount(); }

int GameFixture::SoundCalls(const std::string& clip, const std::string& action) const {
  int count = 0;
  for (const platform::RecordingAudio::Call& call : audio.Calls()) {
    // Recorded calls carry a voice, and the live sound controller turns it into a clip name.
    // Without a controller nothing is counted.
    const char* channel = SoundController::Intance ? SoundController::Intance->ClipNameOfVoice(call.voice) : nullptr;
    bool sameAction = call.action == action || (action == "Play" && call.action == "PlayLoop");
    count += channel && clip == channel && sameAction;
  }
  return count;
}

void GameFixture::TapButton(const std::string& name) {
  platform::Object* object = runtime->Find(name);
  if (!object || platform::ScrollView::Holding(*object)) object = platform::ScrollView::Reveal(name);
  // A failed assertion returns from this helper only; the calling test goes on.
  ASSERT_NE(object, nullptr) << name;
  platform::ScriptedInput::Event event;
  event.frame = Frame() + 1;
  event.canvas = object->GetComponent<platform::Button>()->CanvasBox().Center();
  input.Add(event);
  RunFrames(1);
}
