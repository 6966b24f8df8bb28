// The screenshot button in a round: the capture of the frame drawn, the panel and its buttons'
// 1 s wait, cancel, and share saving a new picture file or saying why not. The display and the
// picture writer here are stand-ins; the SDL device's own checks cover real pixels and PNGs.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/core/Log.h"
#include "platform/services/AdvertSdk.h"
#include "platform/services/Pictures.h"
#include "state/GameData.h"
#include "state/LevelTable.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Draws nothing, but remembers which run-time pictures each frame listed, and reads back a
// frame whose pixels tell the frames apart.
class PatternDisplay : public platform::Display {
 public:
  void Draw(const platform::DrawList& list) override {
    ++framesDrawn;
    picturesListed.clear();
    for (const platform::ImageDraw& image : list.images)
      if (image.texture) picturesListed.push_back(image.texture);
  }
  bool ReadFrame(platform::Texture& into) override {
    for (int row = 0; row < into.Height(); ++row)
      for (int x = 0; x < into.Width(); ++x) {
        uint8_t* at = into.Data() + row * into.Pitch() + x * 3;
        at[0] = static_cast<uint8_t>(framesDrawn);
        at[1] = static_cast<uint8_t>(x);
        at[2] = static_cast<uint8_t>(row);
      }
    return true;
  }
  int framesDrawn = 0;
  std::vector<const platform::Texture*> picturesListed;
};

// Encodes the picture as its raw bytes, or fails when told to; `whileEncoding` runs first, as
// another program acting on the folder while a save is under way.
class RawWriter : public platform::PictureWriter {
 public:
  bool EncodePng(const platform::Texture& picture, std::vector<uint8_t>& png, std::string& error) override {
    if (whileEncoding) whileEncoding();
    if (!failWith.empty()) {
      error = failWith;
      return false;
    }
    png.assign(picture.Data(), picture.Data() + picture.Pitch() * picture.Height());
    return true;
  }
  std::string failWith;
  std::function<void()> whileEncoding;
};

class ScreenShotTest : public GameFixture {
 protected:
  void TearDown() override {
    runtime.reset();
    if (!folder.empty()) fs::remove_all(folder);
    GameFixture::TearDown();
  }
  // A runtime that draws (to the pattern display) and can write pictures.
  void UseDisplayAndWriter() {
    runtime.reset();
    runtime = std::make_unique<platform::Runtime>(
        platform::Devices{&input, &patterns, &clock, &audio, nullptr, &writer});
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
    layouts::StartRound(*runtime, *LevelTable::Find(1));
    for (int i = 0; i < 2000 && !(Controller() && Controller()->AcceptsTaps()); ++i) runtime->Frame();
    ASSERT_TRUE(Controller() && Controller()->AcceptsTaps());
    RunSeconds(2);  // the pieces glide into their cells
  }
  GameControll* Controller() { return GameControll::Current(); }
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
  // The message as one text: its first line, then the rest with the breaks that fit it to the
  // panel taken out.
  std::string Unwrapped() {
    std::string text = Message();
    size_t first = text.find('\n');
    if (first == std::string::npos) return text;
    std::string rest = text.substr(first + 1);
    std::erase(rest, '\n');
    return text.substr(0, first + 1) + rest;
  }

  PatternDisplay patterns;
  RawWriter writer;
  fs::path folder;
};

TEST_F(ScreenShotTest, CaptureReadsTheFrameItWasPressedInAfterItIsDrawn) {
  UseDisplayAndWriter();
  StartSettledRound();
  Press("Screenshot");
  ASSERT_TRUE(GameData::ScreenShot);
  const platform::Texture& picture = *GameData::ScreenShot;
  EXPECT_EQ(picture.Width(), platform::kCanvasWidth);
  EXPECT_EQ(picture.Height(), platform::kCanvasHeight);
  EXPECT_EQ(picture.Pixel(0, 799).r, static_cast<uint8_t>(patterns.framesDrawn)) << "read after this frame's draw";
  EXPECT_EQ(picture.Pixel(7, 799), (platform::Texture::Rgb{picture.Pixel(0, 799).r, 7, 0})) << "top row";
  EXPECT_EQ(picture.Pixel(7, 0).b, static_cast<uint8_t>(799)) << "pixel (x, 0) is the bottom row";
  EXPECT_TRUE(Shown("PanelScreenshot"));
  EXPECT_FALSE(Shown("ShareScreenshot"));
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ScreenShotTest, SecondCaptureIsOfThePanelShowingTheFirstPicture) {
  UseDisplayAndWriter();
  StartSettledRound();
  Press("Screenshot");
  std::shared_ptr<platform::Texture> first = GameData::ScreenShot;
  RunFrames(1);
  EXPECT_EQ(patterns.picturesListed, std::vector<const platform::Texture*>{first.get()});
  RunSeconds(1.2);
  Press("Screenshot");
  EXPECT_EQ(patterns.picturesListed, std::vector<const platform::Texture*>{first.get()})
      << "the frame captured shows the panel with the first picture";
  ASSERT_NE(GameData::ScreenShot, first);
  EXPECT_NE(GameData::ScreenShot->Pixel(0, 0), first->Pixel(0, 0));
  RunFrames(1);
  EXPECT_EQ(patterns.picturesListed, std::vector<const platform::Texture*>{GameData::ScreenShot.get()});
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

TEST_F(ScreenShotTest, ShareSavesANewFileOfThePictureAndShowsWhereForTwoSeconds) {
  UseDisplayAndWriter();
  UsePicturesFolder();
  std::ofstream(folder / "candy-harvest-1.png") << "the player's own file";
  StartSettledRound();
  Press("Screenshot");
  RunSeconds(1.05);
  Press("ShareScreenshot");
  fs::path saved = folder / "candy-harvest-2.png";
  EXPECT_EQ(Unwrapped(), "Saved to\n" + saved.string());
  EXPECT_TRUE(Shown("ShareMessage"));
  EXPECT_FALSE(Shown("ShareScreenshot"));
  const platform::Texture& picture = *GameData::ScreenShot;
  EXPECT_EQ(ReadWholeFile(saved), std::string(reinterpret_cast<const char*>(picture.Data()), picture.Pitch() * picture.Height()));
  EXPECT_EQ(ReadWholeFile(folder / "candy-harvest-1.png"), "the player's own file");
  RunSeconds(1.95);
  EXPECT_TRUE(Shown("PanelScreenshot"));
  RunSeconds(0.1);
  EXPECT_FALSE(Shown("PanelScreenshot"));
  EXPECT_FALSE(Shown("ShareMessage"));

  Press("Screenshot");
  RunSeconds(1.05);
  Press("ShareScreenshot");
  EXPECT_EQ(Unwrapped(), "Saved to\n" + (folder / "candy-harvest-3.png").string());
  EXPECT_EQ(platform::Pictures::Saved(), (std::vector<std::string>{saved.string(), (folder / "candy-harvest-3.png").string()}));
  EXPECT_EQ(Clicks(), 4);
}

TEST_F(ScreenShotTest, TheShareMessageFitsThePanelAndTheButtonsOfALaterWaitStayUnderIt) {
  UseDisplayAndWriter();
  UsePicturesFolder();
  fs::path deep = folder / "pictures-of-a-very-long-holiday-by-the-sea" / "candy";
  fs::create_directories(deep);
  platform::Pictures::SetFolder(deep);
  StartSettledRound();
  Press("Screenshot");
  RunSeconds(1.05);
  Press("Screenshot");  // its own 1 s wait ends while the message shows
  RunSeconds(0.2);
  Press("ShareScreenshot");
  EXPECT_EQ(Unwrapped(), "Saved to\n" + (deep / "candy-harvest-1.png").string());
  std::istringstream lines(Message());
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 36u) << line;
  RunSeconds(1.0);
  ASSERT_TRUE(Shown("ShareMessage"));
  ASSERT_TRUE(Shown("ShareScreenshot")) << "the later wait has shown the buttons";
  for (const char* name : {"ShareScreenshot", "CancelScreenshot"}) {
    const platform::Object* button = runtime->Find(name);
    platform::Vec2 centre = button->GetComponent<platform::Button>()->CanvasBox().Center();
    EXPECT_FALSE(platform::Canvas::Reaches(*button, centre)) << name << " is under the message";
  }
}

TEST_F(ScreenShotTest, ShareThatCannotSaveSaysWhyTheSameWayAndLeavesNoFile) {
  struct Case {
    bool display, folder;
    std::string writerError;
    std::string message;  // a "PATH" in it stands for the file that could not be written
  };
  for (const Case& c : {Case{true, false, "", "Not saved:\nno pictures folder in this run"},
                        Case{false, true, "", "Not saved:\nthe picture is empty"},
                        Case{true, true, "out of memory", "Not saved:\ncannot encode the picture: out of memory"}}) {
    SetUp();
    if (c.display) UseDisplayAndWriter();
    if (c.folder) UsePicturesFolder();
    writer.failWith = c.writerError;
    StartSettledRound();
    Press("Screenshot");
    RunSeconds(1.05);
    Press("ShareScreenshot");
    std::string expected = c.message;
    if (size_t at = expected.find("PATH"); at != std::string::npos)
      expected.replace(at, 4, (folder / "candy-harvest-1.png").string());
    EXPECT_EQ(Unwrapped(), expected);
    EXPECT_TRUE(Shown("ShareMessage"));
    RunSeconds(2.05);
    EXPECT_FALSE(Shown("PanelScreenshot"));
    EXPECT_TRUE(platform::Pictures::Saved().empty());
    if (c.folder) {
      EXPECT_TRUE(fs::is_empty(folder)) << c.message;
    }
    TearDown();
  }
}

TEST_F(ScreenShotTest, ShareOnAFullDiskOrPastALinkPlantedMidSaveReportsOnlyWhatItWrote) {
  UseDisplayAndWriter();
  UsePicturesFolder();
  StartSettledRound();
  Press("Screenshot");
  RunSeconds(1.05);
  {
    FileSizeLimit nearlyFull(1000);  // the picture is 1.1 MB
    Press("ShareScreenshot");
  }
  EXPECT_EQ(Unwrapped(), "Not saved:\ncannot write in " + folder.string() + ": File too large");
  EXPECT_TRUE(platform::Pictures::Saved().empty());
  EXPECT_TRUE(fs::is_empty(folder)) << "neither a part of the picture nor an empty file";

  // Another program puts a link under the first free name while the picture is being made.
  fs::path outside = folder.parent_path() / ("candy-outside-" + std::to_string(getpid()));
  std::ofstream(outside) << "someone else's file";
  writer.whileEncoding = [&] {
    std::error_code ignored;
    fs::create_symlink(outside, folder / "candy-harvest-1.png", ignored);
  };
  RunSeconds(2.05);
  Press("Screenshot");
  RunSeconds(1.05);
  Press("ShareScreenshot");
  EXPECT_EQ(Unwrapped(), "Saved to\n" + (folder / "candy-harvest-2.png").string());
  EXPECT_EQ(ReadWholeFile(outside), "someone else's file");
  EXPECT_TRUE(fs::is_symlink(folder / "candy-harvest-1.png"));
  fs::remove(outside);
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
