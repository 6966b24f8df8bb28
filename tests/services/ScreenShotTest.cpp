// The screenshot button in a round: the capture against the frame drawn (offscreen SDL
// display), the panel and its buttons' 1 s wait, cancel, and share saving a PNG.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/StateDump.h"
#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/AdvertSdk.h"
#include "platform/Log.h"
#include "platform/Pictures.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlPictures.h"
#include "state/GameData.h"
#include "state/LevelTable.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

class ScreenShotTest : public GameFixture {
 protected:
  void TearDown() override {
    runtime.reset();
    sdl.reset();
    if (!folder.empty()) fs::remove_all(folder);
    GameFixture::TearDown();
  }
  // The round drawn by the offscreen SDL display, as `--screenshot` draws it.
  void UseOffscreenDisplay() {
    platform::SdlOptions options;
    options.offscreen = true;
    options.audio = false;
    runtime.reset();
    sdl = std::make_unique<platform::SdlDevice>(options);
    runtime = std::make_unique<platform::Runtime>(
        platform::Devices{&input, &sdl->GetDisplay(), &clock, &audio, nullptr, &sdl->GetPictureWriter()});
    runtime->AddOverlay(platform::AdvertSdk::Overlay());
  }
  void UsePicturesFolder() {
    folder = fs::temp_directory_path() / ("candy-pictures-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform::Pictures::SetFolder(folder);
  }
  // Level 1 with its board settled and taking taps.
  void StartSettledRound() {
    LoadGameContent();
    layouts::AddServices(*runtime);
    LevelTable::Choose(*LevelTable::Find(1));
    runtime->StartFirstScreen("MainGame");
    for (int i = 0; i < 2000 && !(Controller() && Controller()->AcceptsTaps()); ++i) runtime->Frame();
    ASSERT_TRUE(Controller() && Controller()->AcceptsTaps());
    RunSeconds(2);  // the pieces glide into their cells
  }
  GameControll* Controller() { return StateDump::FindController(*runtime); }
  // A press with the pointer on the button's centre, in the next frame.
  void Press(const std::string& name) {
    platform::Object* object = runtime->Find(name);
    ASSERT_NE(object, nullptr) << name << " is not shown";
    platform::ScriptedInput::Event event;
    event.frame = Frame() + 1;
    event.canvas = object->GetComponent<platform::Button>()->CanvasBox().Center();
    input.Add(event);
    RunFrames(1);
  }
  bool Shown(const std::string& name) { return runtime->Find(name) != nullptr; }
  int Clicks() { return SoundCalls("CLICK", "Play"); }
  std::string Message() { return runtime->Find("ShareMessage")->GetComponent<platform::Text>()->text; }
  static platform::Texture Decode(const fs::path& file) {
    platform::Texture picture(0, 0);
    std::string error;
    EXPECT_TRUE(platform::LoadPictureRgb24(file.string(), picture, error)) << error;
    return picture;
  }
  static bool SamePixels(const platform::Texture& a, const platform::Texture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Data(), a.Data() + a.Pitch() * a.Height(), b.Data());
  }

  std::unique_ptr<platform::SdlDevice> sdl;
  fs::path folder;
};

TEST_F(ScreenShotTest, CaptureHoldsTheFrameAsDrawnLowerLeftFirst) {
  UseOffscreenDisplay();
  StartSettledRound();
  Press("Screenshot");
  ASSERT_TRUE(GameData::ScreenShot);
  const platform::Texture& picture = *GameData::ScreenShot;
  EXPECT_EQ(picture.Width(), 480);
  EXPECT_EQ(picture.Height(), 800);
  // The frame just drawn, as a screenshot run saves it.
  fs::path frame = fs::temp_directory_path() / ("candy-frame-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(sdl->GetDisplay().SavePng(frame.string()));
  platform::Texture drawn = Decode(frame);
  fs::remove(frame);
  EXPECT_TRUE(SamePixels(picture, drawn));
  for (int x : {0, 200, 479}) {
    const uint8_t* bottomRow = drawn.Data() + static_cast<size_t>(799) * drawn.Pitch() + x * 3;
    EXPECT_EQ(picture.Pixel(x, 0), (platform::Texture::Rgb{bottomRow[0], bottomRow[1], bottomRow[2]}));
  }
  EXPECT_TRUE(Shown("PanelScreenshot"));
  EXPECT_FALSE(Shown("ShareScreenshot"));
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ScreenShotTest, SecondCaptureShowsThePanelWithTheFirstPictureInIt) {
  UseOffscreenDisplay();
  StartSettledRound();
  Press("Screenshot");
  std::shared_ptr<platform::Texture> first = GameData::ScreenShot;
  RunSeconds(1.2);
  Press("Screenshot");
  ASSERT_NE(GameData::ScreenShot, first);
  const platform::Texture& second = *GameData::ScreenShot;
  auto* img = runtime->Find("ScreenshotPicture")->GetComponent<platform::Image>();
  EXPECT_EQ(img->picture->texture.get(), &second);
  // The panel's frame (240 x 400 at 120, 197) holds the first picture at half size.
  long difference = 0, samples = 0;
  for (int y = 20; y < 380; y += 3)
    for (int x = 20; x < 220; x += 3) {
      platform::Texture::Rgb shown = second.Pixel(120 + x, 800 - 1 - (197 + y));
      platform::Texture::Rgb source = first->Pixel(2 * x, 800 - 1 - 2 * y);
      difference += std::abs(shown.r - source.r) + std::abs(shown.g - source.g) + std::abs(shown.b - source.b);
      ++samples;
    }
  EXPECT_LT(difference / samples, 30) << "the panel does not show the first picture";
}

TEST_F(ScreenShotTest, CancelBeforeTheWaitEndsThenTheButtonsComeBackWithTheNextPanel) {
  StartSettledRound();
  Press("Screenshot");
  EXPECT_EQ(std::count(platform::Log::Lines().begin(), platform::Log::Lines().end(),
                       "screenshot: no renderer on this device, the picture stays empty"),
            1);
  EXPECT_TRUE(GameData::ScreenShot && GameData::ScreenShot->Empty());
  RunSeconds(0.95);
  EXPECT_FALSE(Shown("CancelScreenshot"));
  RunSeconds(0.1);
  EXPECT_TRUE(Shown("ShareScreenshot"));
  EXPECT_TRUE(Shown("CancelScreenshot"));

  Press("Screenshot");  // a second capture restarts the 1 s wait; the buttons stay up meanwhile
  RunSeconds(0.5);
  Press("CancelScreenshot");
  EXPECT_FALSE(Shown("PanelScreenshot"));
  platform::Object* share = runtime->Find("PanelScreenshot");
  EXPECT_EQ(share, nullptr);
  RunSeconds(0.6);  // the wait is not cancelled: it sets both buttons visible under the hidden panel
  Press("Screenshot");
  EXPECT_TRUE(Shown("ShareScreenshot")) << "visible at once with the next panel";
  EXPECT_TRUE(Shown("CancelScreenshot"));
  EXPECT_EQ(Clicks(), 4);
}

TEST_F(ScreenShotTest, ShareSavesANewPngOfThePictureAndShowsWhereForTwoSeconds) {
  UseOffscreenDisplay();
  UsePicturesFolder();
  std::ofstream(folder / "candy-harvest-1.png") << "the player's own file";
  StartSettledRound();
  Press("Screenshot");
  RunSeconds(1.05);
  Press("ShareScreenshot");
  fs::path saved = folder / "candy-harvest-2.png";
  EXPECT_EQ(Message(), "Saved to\n" + saved.string());
  EXPECT_TRUE(Shown("ShareMessage"));
  EXPECT_FALSE(Shown("ShareScreenshot"));
  EXPECT_TRUE(SamePixels(Decode(saved), *GameData::ScreenShot));
  std::ifstream kept(folder / "candy-harvest-1.png");
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "the player's own file");
  RunSeconds(1.95);
  EXPECT_TRUE(Shown("PanelScreenshot"));
  RunSeconds(0.1);
  EXPECT_FALSE(Shown("PanelScreenshot"));
  EXPECT_FALSE(Shown("ShareMessage"));
  EXPECT_EQ(platform::Pictures::Saved(), std::vector<std::string>{saved.string()});
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(ScreenShotTest, ShareThatCannotSaveSaysWhyTheSameWay) {
  struct Case {
    bool folder;
    std::string message;
  };
  for (const Case& c : {Case{false, "Not saved:\nno pictures folder in this run"},
                        Case{true, "Not saved:\nthe picture is empty"}}) {
    SetUp();
    if (c.folder) UsePicturesFolder();
    StartSettledRound();
    Press("Screenshot");
    RunSeconds(1.05);
    Press("ShareScreenshot");
    EXPECT_EQ(Message(), c.message);
    EXPECT_TRUE(Shown("ShareMessage"));
    RunSeconds(2.05);
    EXPECT_FALSE(Shown("PanelScreenshot"));
    EXPECT_TRUE(platform::Pictures::Saved().empty());
    if (c.folder) EXPECT_TRUE(fs::is_empty(folder));
    TearDown();
  }
}

TEST_F(ScreenShotTest, PressesOnTheOpenPanelNeverReachTheBoard) {
  StartSettledRound();
  // Every cell above the panel's buttons (a press there is the button's).
  auto tapEveryCell = [this] {
    for (int row = 2; row < 9; ++row)
      for (int col = 0; col < 7; ++col) {
        if (platform::Object* piece = Controller()->Keos[row][col].Get()) {
          platform::Vec3 at = piece->WorldPosition();
          TapWorld(at.x, at.y);
        }
        RunSeconds(0.5);
      }
  };
  Press("Screenshot");
  tapEveryCell();
  ASSERT_TRUE(Shown("PanelScreenshot"));
  EXPECT_EQ(GameData::Score + GameControll::PendingScore(), 0);
  Press("CancelScreenshot");
  tapEveryCell();
  EXPECT_GT(GameData::Score + GameControll::PendingScore(), 0) << "with the panel closed the same taps eat";
}

}  // namespace
