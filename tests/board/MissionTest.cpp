// The mission display and the counting of eaten groups toward it.
#include "platform/widgets/Widgets.h"
#include "tests/support/BoardTestBase.h"

namespace {

// Checks which mission displays show, what their labels say and how an eaten group raises the
// counts. The fixture builds three displays, and Start puts the mission into GameData, scripts a
// board with one Tao group of three at the bottom left, creates the controller and lets the board
// settle. A test then taps [0,0] to eat that group and compares the counters and labels. One test
// skips Start, because it has to stop at the exact frame where the display is set up.
class MissionTest : public BoardTestBase {
 protected:
  // The Text sits on a child, which is where Label looks for it, and its text starts empty.
  platform::Object& Display(const char* name) {
    platform::Object& display = runtime->CreateObject(name);
    display.AddComponent<platform::Image>();
    display.AddChild("Count").AddComponent<platform::Text>();
    return display;
  }
  // Needs a display with a Text below it, as Display builds; the result is used without a null
  // check.
  std::string Label(platform::Object& display) { return display.GetComponentInChildren<platform::Text>()->text; }

  void Start(MISSIONTYPE type, std::vector<GameData::Collection> targets, int targetScore = 0) {
    GameData::MissionType = type;
    GameData::TargetScore = targetScore;
    GameData::KeoCollection = std::make_shared<std::vector<GameData::Collection>>(std::move(targets));
    // Tao group of three at the bottom left; everything else has no group.
    Script(With(kNoGroups, {{0, 0}, {1, 1}, {2, 2}}, 'T'), "HHH");
    // Mission and scripted pieces are in place before the controller exists, and the displays are
    // attached before any frame runs, because the controller fills them in 0.1 s later.
    controller = &runtime->CreateObject("MainGame").AddComponent<GameControll>();
    controller->Target = targetDisplay;
    controller->Keo1 = keo1Display;
    controller->Keo2 = keo2Display;
    // Two seconds cover that delay and the pieces' fall into their cells, so a test can tap
    // straight away.
    RunSeconds(2.0);
  }
  static GameData::Collection Target(KEOCOLLECTION kind, int count) {
    GameData::Collection collection(kind);
    collection.Count = count;
    return collection;
  }

  void SetUp() override {
    // The base comes first, since Display creates its objects in the runtime.
    BoardTestBase::SetUp();
    targetDisplay = &Display("Target");
    keo1Display = &Display("Keo1");
    keo2Display = &Display("Keo2");
  }

  platform::Object* targetDisplay = nullptr;
  platform::Object* keo1Display = nullptr;
  platform::Object* keo2Display = nullptr;
};

TEST_F(MissionTest, ScoreMissionShowsItsTargetAndCountsNothing) {
  Start(MISSIONTYPE::SCORE, {}, 500);
  platform::Object &target = *targetDisplay, &keo1 = *keo1Display, &keo2 = *keo2Display;
  EXPECT_TRUE(target.ActiveSelf());
  EXPECT_FALSE(keo1.ActiveSelf());
  EXPECT_FALSE(keo2.ActiveSelf());
  EXPECT_EQ(Label(target), "Target: 500");
  TapCell(0, 0);
  // The tap lands on the Tao group, yet a score mission leaves both counters at zero.
  EXPECT_EQ(GameData::NumKeo1 + GameData::NumKeo2, 0);
  EXPECT_EQ(Label(keo1), "");
}

TEST_F(MissionTest, TheDisplayIsSetUpATenthOfASecondAfterTheController) {
  GameData::MissionType = MISSIONTYPE::SCORE;
  GameData::TargetScore = 500;
  Script(kNoGroups);
  controller = &runtime->CreateObject("MainGame").AddComponent<GameControll>();
  controller->Target = targetDisplay;
  // The first frame adds no time, so n frames make (n - 1)/60 s: six fall just short of 0.1 s and
  // the seventh reaches it.
  RunFrames(6);  // 5/60 s have passed
  EXPECT_EQ(Label(*targetDisplay), "");
  RunFrames(1);  // 6/60 s = 0.1 s
  EXPECT_EQ(Label(*targetDisplay), "Target: 500");
}

TEST_F(MissionTest, OneTargetShowsItsCountAndHidesTheSecond) {
  Start(MISSIONTYPE::COLLECTION, {Target(KEOCOLLECTION::TAO, 20)});
  platform::Object &target = *targetDisplay, &keo1 = *keo1Display, &keo2 = *keo2Display;
  EXPECT_FALSE(target.ActiveSelf());
  EXPECT_TRUE(keo1.ActiveSelf());
  EXPECT_FALSE(keo2.ActiveSelf());
  EXPECT_EQ(Label(keo1), "0/20");
  // Puts the count at its target by hand, so the group of three takes it to 20 + 3 = 23.
  GameData::NumKeo1 = 20;
  TapCell(0, 0);
  EXPECT_EQ(Label(keo1), "23/20") << "counts are not capped";
}

struct TwoTargets {
  const char* name;
  KEOCOLLECTION first, second;
  int numKeo1, numKeo2;  // after a Tao group of three is eaten
};

class MissionCount : public MissionTest, public ::testing::WithParamInterface<TwoTargets> {};

// One group is credited to each target that asks for its kind, not just to the first match: with
// Tao as both targets, three eaten pieces give 3 and 3.
TEST_P(MissionCount, EatenGroupsCountTowardEveryTargetOfTheirKind) {
  const TwoTargets& c = GetParam();
  // The totals 10 and 12 differ so that swapped labels would show.
  Start(MISSIONTYPE::COLLECTION, {Target(c.first, 10), Target(c.second, 12)});
  EXPECT_TRUE(keo2Display->ActiveSelf());
  TapCell(0, 0);
  EXPECT_EQ(GameData::NumKeo1, c.numKeo1);
  EXPECT_EQ(GameData::NumKeo2, c.numKeo2);
  // The labels are rewritten whichever kind was eaten.
  EXPECT_EQ(Label(*keo1Display), std::to_string(c.numKeo1) + "/10");
  EXPECT_EQ(Label(*keo2Display), std::to_string(c.numKeo2) + "/12");
}

// The eaten kind is Tao throughout; the rows vary whether the first, the second, both or neither
// of the targets asks for it.
INSTANTIATE_TEST_SUITE_P(Kinds, MissionCount,
                         ::testing::Values(TwoTargets{"First", KEOCOLLECTION::TAO, KEOCOLLECTION::DAU, 3, 0},
                                           TwoTargets{"Second", KEOCOLLECTION::DAU, KEOCOLLECTION::TAO, 0, 3},
                                           TwoTargets{"Both", KEOCOLLECTION::TAO, KEOCOLLECTION::TAO, 3, 3},
                                           TwoTargets{"Neither", KEOCOLLECTION::HANH, KEOCOLLECTION::DAU, 0, 0}),
                         [](const ::testing::TestParamInfo<TwoTargets>& info) { return info.param.name; });

}  // namespace
