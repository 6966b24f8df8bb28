// The mission's pictures and counts on the top bar and the result panel: with counts of one to
// four digits each, no count runs under the next picture or the tick, and all stay on their bar.
#include <memory>
#include <string>
#include <vector>

#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/widgets/TextMetrics.h"
#include "platform/widgets/Widgets.h"
#include "screens/MissionRow.h"
#include "state/GameData.h"
#include "state/LevelTable.h"
#include "tests/support/DrawCounter.h"
#include "tests/support/GameFixture.h"

namespace {

using platform::CanvasRect;

struct Counts {
  const char* name;
  int32_t collected1, required1;
  int32_t collected2 = 0, required2 = 0;  // required 0: a one-kind level
  bool TwoKinds() const { return required2 > 0; }
  std::string First() const { return std::to_string(collected1) + "/" + std::to_string(required1); }
  std::string Second() const { return std::to_string(collected2) + "/" + std::to_string(required2); }
};

class MissionRowLayout : public GameFixture, public ::testing::WithParamInterface<Counts> {
 protected:
  void SetUp() override {
    display = &counter;
    GameFixture::SetUp();
    LoadGameContent();
  }
  // A round of a one- or two-kind level with the counts asked for, the collected ones set once
  // the round has reset them.
  void StartLevel(int32_t seconds) {
    const Counts& counts = GetParam();
    LevelSettings settings = *LevelTable::Find(counts.TwoKinds() ? 14 : 10);
    settings.TimePlay = seconds;
    auto targets = std::make_shared<std::vector<GameData::Collection>>(*settings.Collection);
    (*targets)[0].Count = counts.required1;
    if (counts.TwoKinds()) (*targets)[1].Count = counts.required2;
    settings.Collection = targets;
    layouts::StartRound(*runtime, settings);
    RunFrames(1);
    GameData::NumKeo1 = counts.collected1;
    GameData::NumKeo2 = counts.collected2;
  }
  static CanvasRect Box(platform::Object& object) { return object.GetComponent<platform::Image>()->CanvasBox(); }
  static float Right(const CanvasRect& box) { return box.left + box.width; }

  // Writes the counts as the round writes them and draws a frame; then checks the row's order
  // left to right inside `bar`: picture, count, picture, count, tick.
  void ExpectLaidOut(platform::Object& keo1, platform::Object& keo2, platform::Object* tick, const CanvasRect& bar) {
    const Counts& counts = GetParam();
    std::vector<platform::Object*> displays = {&keo1};
    if (counts.TwoKinds()) displays.push_back(&keo2);
    ASSERT_EQ(keo2.ActiveSelf(), counts.TwoKinds());
    for (size_t i = 0; i < displays.size(); ++i)
      ASSERT_EQ(displays[i]->FindChild("Count")->GetComponent<platform::Text>()->text,
                i == 0 ? counts.First() : counts.Second());
    float edge = bar.left;
    for (platform::Object* display : displays) {
      CanvasRect icon = Box(*display);
      auto& label = *display->FindChild("Count")->GetComponent<platform::Text>();
      CanvasRect count = label.CanvasBox();
      EXPECT_GE(icon.left, edge) << label.text << ": its picture starts after what comes before it";
      EXPECT_GE(count.left, Right(icon)) << label.text;
      EXPECT_GE(count.width, platform::TextWidthPixels(label.text, label.fontPixels, label.bold)) << label.text;
      EXPECT_GE(label.fontPixels, 14) << label.text << ": still readable";
      edge = Right(count);
    }
    if (tick) {
      CanvasRect mark = Box(*tick);
      EXPECT_GE(mark.left, edge) << "the tick covers no digit";
      edge = Right(mark);
    }
    EXPECT_LE(edge, Right(bar)) << "the row stays on its bar";
  }
  DrawCounter counter;
};

TEST_P(MissionRowLayout, TopBarKeepsEachCountClearOfTheNextPictureAndTheTick) {
  StartLevel(60);
  RunSeconds(7);  // the intro and the countdown: the board shows the mission
  ASSERT_NE(GameControll::Current(), nullptr);
  platform::Object* tick = runtime->Find("Hud")->FindChild("MissionTick");
  // The counts as the round writes them after an eaten group; the tick's place is kept whether
  // it shows yet or not.
  platform::Object& bar = *runtime->Find("Hud");
  bar.FindChild("Keo1")->FindChild("Count")->GetComponent<platform::Text>()->text = GetParam().First();
  bar.FindChild("Keo2")->FindChild("Count")->GetComponent<platform::Text>()->text = GetParam().Second();
  RunFrames(1);
  platform::Object& hud = *runtime->Find("Hud");
  ExpectLaidOut(*hud.FindChild("Keo1"), *hud.FindChild("Keo2"), tick, Box(*hud.FindChild("MissionBar")));
}

TEST_P(MissionRowLayout, ResultPanelKeepsEachCountClearOfTheNextPicture) {
  StartLevel(3);
  RunSeconds(14);
  platform::Object* background = runtime->Find("BG_GameOver");
  ASSERT_TRUE(background && background->ActiveInHierarchy());
  CanvasRect panel = Box(*background);
  constexpr float kFrameEdge = 20;  // the drawn border of the panel's picture
  ExpectLaidOut(*background->FindChild("keo1"), *background->FindChild("keo2"), nullptr,
                {panel.left + kFrameEdge, panel.top, panel.width - 2 * kFrameEdge, panel.height});
}

INSTANTIATE_TEST_SUITE_P(Counts, MissionRowLayout,
                         ::testing::Values(Counts{"OneKindFewDigits", 0, 16},
                                           Counts{"OneKindFourDigits", 9999, 9999},
                                           Counts{"TwoKindsThreeDigits", 126, 101, 126, 76},
                                           Counts{"TwoKindsTickAfterTwoDigits", 41, 27, 8, 9},
                                           Counts{"TwoKindsFourDigits", 9999, 9999, 1260, 1010}),
                         [](const ::testing::TestParamInfo<Counts>& info) { return info.param.name; });

}  // namespace
