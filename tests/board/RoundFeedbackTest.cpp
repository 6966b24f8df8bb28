// What answers the player in a round, on a level table of the test's own and boards given
// letter by letter: the first round's hand, the idle hint, the floating words, the shake of a
// piece in a group too small, the mission tick, the boosts on the top bar and the result stars.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "board/FirstRoundHand.h"
#include "board/IdleHint.h"
#include "board/PieceShake.h"
#include "board/TapFeedback.h"
#include "platform/world/Animator.h"
#include "platform/world/Camera.h"
#include "platform/store/Preferences.h"
#include "screens/PanelGameOver.h"
#include "screens/ResultStars.h"
#include "platform/widgets/TextMetrics.h"
#include "state/LevelTable.h"
#include "tests/support/BoardTestBase.h"

namespace {

namespace fs = std::filesystem;

// Levels 1 and 2 collect Tao; level 3 is a score level with stars at 150 and 300 points; level
// 4 collects Tao and Hanh.
const char* kTable = R"(<levels>
  <level number="1" mission="collection" time="60"><collect kind="Tao" count="3"/></level>
  <level number="2" mission="collection" time="60"><collect kind="Tao" count="6"/></level>
  <level number="3" mission="score" target="100" time="2" star2="150" star3="300"/>
  <level number="4" mission="collection" time="60"><collect kind="Tao" count="3"/><collect kind="Hanh" count="3"/></level>
</levels>)";

// A Tao group of three in the bottom left corner, the rest without a group.
const std::vector<std::string> kThreeTao = With(kNoGroups, {{0, 0}, {0, 1}, {1, 0}}, 'T');

class RoundFeedbackTest : public GameFixture {
 protected:
  void TearDown() override {
    GameFixture::TearDown();
    fs::remove(table_);
  }

  // The round screen of `level` on `rowsFromTop`, run until the board takes taps and then
  // `settleSeconds` for its pieces to land.
  void StartRound(int level, const std::vector<std::string>& rowsFromTop, const std::string& refill = "",
                  double settleSeconds = 1.5) {
    std::ofstream(table_) << kTable;
    LevelTable::Load(table_);
    layouts::RegisterGameContent(*runtime);
    ScriptBoard(rowsFromTop, refill);
    layouts::StartRound(*runtime, *LevelTable::Find(level));
    RunUntil([] { return GameControll::Current() && GameControll::Current()->AcceptsTaps(); });
    RunSeconds(settleSeconds);
  }
  GameControll& Controller() { return *GameControll::Current(); }
  platform::Object* Piece(int r, int c) { return Controller().Keos[r][c].Get(); }
  void TapCell(int r, int c) {
    platform::Vec3 p = Piece(r, c)->WorldPosition();
    TapWorld(p.x, p.y);
    RunFrames(1);
  }
  template <class T>
  T& Find() {
    for (const auto& root : runtime->Roots())
      if (T* found = root->GetComponentInChildren<T>()) return *found;
    throw std::runtime_error("no such component");
  }
  std::vector<std::string> PopupTexts() {
    std::vector<std::string> texts;
    for (const TapFeedback::Popup& popup : Find<TapFeedback>().Showing()) texts.push_back(popup.text);
    return texts;
  }
  bool Shows(const std::string& name) {
    platform::Object* object = runtime->Find(name);
    return object && object->ActiveInHierarchy();
  }

  fs::path table_ = fs::temp_directory_path() / ("candy-feedback-" + std::to_string(getpid()) + ".xml");
};

TEST_F(RoundFeedbackTest, TheHandShowsOnLevelOneUntilItIsCompletedAndGoesWithTheFirstEatenGroup) {
  struct Case {
    int level;
    bool completedBefore;
    bool shows;
  } cases[] = {{1, false, true}, {1, true, false}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.completedBefore ? ", completed before" : ""));
    TearDown();
    SetUp();
    if (c.completedBefore) platform::Preferences::SetInt("LEVEL1", 1);
    StartRound(c.level, kThreeTao, "", 0.1);
    FirstRoundHand& hand = Find<FirstRoundHand>();
    EXPECT_FALSE(hand.Showing()) << "not while the pieces still pour in";
    RunSeconds(1.4);
    EXPECT_EQ(hand.Showing(), c.shows);
    EXPECT_EQ(Shows("Line"), c.shows);
    if (!c.shows) continue;
    EXPECT_EQ(hand.kLine, std::string("Tap 3 or more touching \u2014 diagonals count"));
    // The fingertip is on the group's piece the scan finds first: [1, 0].
    platform::Vec3 target = Piece(1, 0)->WorldPosition();
    platform::Vec2 onScreen = platform::Camera::Main().WorldToScreen({target.x, target.y});
    platform::CanvasRect box = hand.hand->CanvasBox();
    EXPECT_NEAR(box.left + hand.fingertip.x, onScreen.x, 20);
    EXPECT_NEAR(box.top + hand.fingertip.y, onScreen.y, 20);
    TapCell(2, 0);  // a single piece: nothing eaten, the hand stays
    EXPECT_TRUE(hand.Showing());
    TapCell(0, 0);
    RunFrames(1);
    EXPECT_FALSE(hand.Showing());
    EXPECT_FALSE(Shows("Line"));
    RunSeconds(2);
    EXPECT_FALSE(hand.Showing()) << "gone for the rest of the round";
  }
}

// By the right edge of the board the hand and the points move in rather than leave the canvas.
TEST_F(RoundFeedbackTest, TheHandAndThePointsStayWholeByTheRightEdge) {
  StartRound(1, With(kNoGroups, {{0, 6}, {1, 6}, {2, 6}}, 'T'), "", 0.1);
  RunSeconds(1.4);
  FirstRoundHand& hand = Find<FirstRoundHand>();
  ASSERT_TRUE(hand.Showing());
  platform::CanvasRect box = hand.hand->CanvasBox();
  EXPECT_LE(box.left + box.width, platform::kCanvasWidth);
  bool onAPiece = false;
  for (int row = 0; row < 3; ++row) {
    platform::Vec3 at = Piece(row, 6)->WorldPosition();
    platform::Vec2 centre = platform::Camera::Main().WorldToScreen({at.x, at.y});
    onAPiece = onAPiece || (std::abs(box.left + hand.fingertip.x - centre.x) < 20 &&
                            std::abs(box.top + hand.fingertip.y - centre.y) < 20);
  }
  EXPECT_TRUE(onAPiece) << "the fingertip still points at the group";

  // A big group over the last five columns, with the doubler: four digits of points.
  TearDown();
  SetUp();
  std::vector<BoardCell> columns;
  for (int row = 0; row < BoardRules::kRows; ++row)
    for (int col = 2; col < BoardRules::kColumns; ++col) columns.push_back({row, col});
  GameData::X2 = true;
  StartRound(2, With(kNoGroups, columns, 'T'));
  TapCell(0, 6);
  RunFrames(1);
  const TapFeedback::Popup points = Find<TapFeedback>().Showing().at(0);
  ASSERT_GE(points.text.size(), 5u) << points.text;
  const float halfWidth = platform::TextWidthPixels(points.text, 30, true) / 2;
  EXPECT_LE(points.centre.x + halfWidth, platform::kCanvasWidth) << points.text << " is cut at the right edge";
}

TEST_F(RoundFeedbackTest, TheHandAndItsLineWaitUnderTheScreenshotCard) {
  StartRound(1, kThreeTao, "", 0.1);
  RunSeconds(1.4);
  FirstRoundHand& hand = Find<FirstRoundHand>();
  ASSERT_TRUE(hand.Showing());
  TapButton("Screenshot");
  RunFrames(2);
  ASSERT_TRUE(Shows("PanelScreenshot"));
  EXPECT_FALSE(hand.Showing());
  EXPECT_FALSE(Shows("Line")) << "the line peeks out under the card";
  RunSeconds(1.1);
  TapButton("CancelScreenshot");
  RunFrames(2);
  ASSERT_FALSE(Shows("PanelScreenshot"));
  EXPECT_TRUE(hand.Showing()) << "back with the board";
  EXPECT_TRUE(Shows("Line"));
}

TEST_F(RoundFeedbackTest, AGroupPulsesAfterFiveSecondsWithoutATapUntilTheNextPress) {
  StartRound(2, kThreeTao);
  IdleHint& hint = Find<IdleHint>();
  platform::Object* picture = Piece(0, 1)->FindChild("Picture");
  TapCell(5, 3);  // a single piece: the idle time starts again
  RunSeconds(IdleHint::kIdleSeconds - 0.1);
  EXPECT_TRUE(hint.Cells().empty());
  RunSeconds(0.15);
  EXPECT_EQ(hint.Cells(), (std::vector<BoardCell>{{1, 0}, {0, 0}, {0, 1}}));
  RunSeconds(IdleHint::kPulseSeconds / 2);
  EXPECT_GT(picture->localScale.x, 1.1f) << "at the height of the swell";
  EXPECT_FLOAT_EQ(Piece(0, 1)->localScale.x, GameData::KeoScale.x) << "the piece and its collider keep their size";
  TapCell(5, 3);
  EXPECT_TRUE(hint.Cells().empty());
  EXPECT_FLOAT_EQ(picture->localScale.x, 1);
  // Paused, the board takes no taps: no hint however long the pause.
  RunSeconds(3);
  GameControll::isPause = true;
  RunSeconds(IdleHint::kIdleSeconds);
  EXPECT_TRUE(hint.Cells().empty());
}

TEST_F(RoundFeedbackTest, AfterAResumeTheIdleHintWaitsItsWholeTimeAgain) {
  StartRound(2, kThreeTao);
  IdleHint& hint = Find<IdleHint>();
  RunSeconds(IdleHint::kIdleSeconds + 0.5);
  ASSERT_FALSE(hint.Cells().empty());
  PressBack();  // pause
  RunFrames(2);
  ASSERT_TRUE(GameControll::isPause);
  EXPECT_TRUE(hint.Cells().empty());
  PressBack();  // the pause panel resumes
  RunFrames(2);
  ASSERT_FALSE(GameControll::isPause);
  EXPECT_TRUE(hint.Cells().empty()) << "the hint came back at once";
  RunSeconds(IdleHint::kIdleSeconds - 0.2);
  EXPECT_TRUE(hint.Cells().empty());
  RunSeconds(0.4);
  EXPECT_FALSE(hint.Cells().empty());
}

TEST_F(RoundFeedbackTest, AnEatenGroupLeavesItsPointsWhereItWasAndABigOnePraise) {
  struct Case {
    std::vector<BoardCell> group;
    std::vector<std::string> words;
  } cases[] = {
      {{{0, 0}, {0, 1}, {1, 0}}, {"+30"}},
      {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}, {"+90"}},
      {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}, {"+120", "Great!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group.size()) + " pieces");
    TearDown();
    SetUp();
    StartRound(2, With(kNoGroups, c.group, 'T'));
    platform::Vec3 tapped = Piece(0, 0)->WorldPosition();
    TapCell(0, 0);
    RunFrames(1);
    EXPECT_EQ(PopupTexts(), c.words);
    platform::Vec2 where = platform::Camera::Main().WorldToScreen({tapped.x, tapped.y});
    const TapFeedback::Popup points = Find<TapFeedback>().Showing().at(0);
    EXPECT_NEAR(points.centre.x, where.x, 1);
    EXPECT_NEAR(points.centre.y, where.y, 8) << "it starts where the piece was";
    RunSeconds(TapFeedback::kWordSeconds + 0.05);
    EXPECT_TRUE(PopupTexts().empty());
  }
  EXPECT_EQ(TapFeedback::PraiseFor(7), nullptr);
  EXPECT_STREQ(TapFeedback::PraiseFor(8), "Great!");
}

TEST_F(RoundFeedbackTest, ASweptBoardSaysSoAsTheSweepStarts) {
  // The last group of three goes and the refill leaves no group: the sweep follows at once.
  StartRound(2, kThreeTao, "DUO");
  TapCell(0, 0);
  RunUntil([&] { return Controller().Rebuilds() > 0; }, 60);
  ASSERT_EQ(Controller().Rebuilds(), 1);
  RunFrames(1);
  std::vector<std::string> words = PopupTexts();
  EXPECT_NE(std::find(words.begin(), words.end(), TapFeedback::kNoMoreMoves), words.end());
}

TEST_F(RoundFeedbackTest, AGroupTooSmallShakesThePieceBesidesItsPulse) {
  StartRound(2, kThreeTao);
  platform::Object* picture = Piece(4, 4)->FindChild("Picture");
  TapCell(4, 4);
  RunFrames(2);
  EXPECT_TRUE(picture->GetComponent<PieceShake>()->Shaking());
  EXPECT_TRUE(picture->GetComponent<platform::Animator>()->IsPlaying()) << "the pulse plays as before";
  EXPECT_NE(picture->localPosition.x, 0);
  RunSeconds(PieceShake::kSeconds);
  EXPECT_FALSE(picture->GetComponent<PieceShake>()->Shaking());
  EXPECT_FALSE(picture->GetComponent<platform::Animator>()->IsPlaying()) << "and ends on its own time";
  EXPECT_EQ(picture->localPosition.x, 0);
  EXPECT_TRUE(PopupTexts().empty());
}

TEST_F(RoundFeedbackTest, TheMissionPillTicksOnceTheMissionIsMetAndTheRoundRunsOn) {
  StartRound(1, kThreeTao);
  EXPECT_FALSE(Shows("MissionTick"));
  TapCell(0, 0);
  RunFrames(1);
  EXPECT_TRUE(Shows("MissionTick"));
  EXPECT_FALSE(GameControll::isGameOver);
  RunSeconds(1);
  EXPECT_TRUE(Controller().AcceptsTaps());
  // Two kinds: the three Tao alone do not meet it.
  TearDown();
  SetUp();
  StartRound(4, kThreeTao);
  TapCell(0, 0);
  RunFrames(1);
  EXPECT_EQ(GameData::NumKeo1, 3);
  EXPECT_FALSE(Shows("MissionTick"));
}

TEST_F(RoundFeedbackTest, TheTopBarShowsTheBoostsOfTheRound) {
  struct Case {
    bool x2;
    int32_t plus;
    bool showsX2, showsTime;
    std::string seconds;
  } cases[] = {{false, 0, false, false, ""}, {true, 0, true, false, ""}, {false, 25, false, true, "+25 s"},
               {true, 10, true, true, "+10 s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x2) + " " + std::to_string(c.plus));
    TearDown();
    SetUp();
    GameData::X2 = c.x2;
    GameData::TimePlus = c.plus;
    StartRound(2, kThreeTao);
    EXPECT_EQ(Shows("BoostX2"), c.showsX2);
    ASSERT_EQ(Shows("BoostTime"), c.showsTime);
    if (c.showsTime) {
      EXPECT_EQ(runtime->Find("BoostTime")->GetComponentInChildren<platform::Text>()->text, c.seconds);
    }
  }
}

// Each chime sounds in the frame its star is first drawn: not while the filling panel still
// hides the star row, and never two stars at once.
TEST_F(RoundFeedbackTest, EachStarsChimeSoundsAsTheStarAppears) {
  StartRound(3, kThreeTao);
  RunUntil([] { return GameControll::isGameOver; });
  GameData::Score = 300;
  ResultStars& stars = Find<ResultStars>();
  RunUntil([&] { return Find<PanelGameOver>().Decided(); });
  std::vector<int64_t> appeared;
  for (int frame = 0; frame < 240; ++frame) {
    RunFrames(1);
    int drawn = 0;
    for (const auto& star : stars.stars)
      drawn += star->GetObject().ActiveInHierarchy() && star->RevealedByAncestors() ? 1 : 0;
    ASSERT_EQ(drawn, SoundCalls("SEVENT", "Play")) << "frame " << Frame();
    if (drawn > static_cast<int>(appeared.size())) appeared.push_back(Frame());
  }
  ASSERT_EQ(appeared.size(), 3u);
  for (size_t i = 1; i < appeared.size(); ++i)
    EXPECT_GE(appeared[i] - appeared[i - 1], static_cast<int64_t>(ResultStars::kBetweenSeconds * 60) - 1);
}

// Level 3 needs 100 points; its stars come at 150 and 300.
TEST_F(RoundFeedbackTest, TheResultStarsComeOneByOneWithAChimeAndFollowTheBankingPoints) {
  struct Case {
    int32_t score;
    int32_t stars;
  } cases[] = {{99, 0}, {100, 1}, {149, 1}, {150, 2}, {300, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("score " + std::to_string(c.score));
    TearDown();
    SetUp();
    StartRound(3, kThreeTao);
    RunUntil([] { return GameControll::isGameOver; });
    GameData::Score = c.score;
    ResultStars& stars = Find<ResultStars>();
    RunUntil([&] { return Find<PanelGameOver>().Decided(); });
    RunFrames(1);  // the stars count in the frame after the result step
    EXPECT_EQ(stars.Earned(), c.stars);
    EXPECT_EQ(stars.Shown(), 0);
    RunSeconds(3);
    EXPECT_EQ(stars.Shown(), c.stars);
    EXPECT_EQ(SoundCalls("SEVENT", "Play"), c.stars);
  }
  // Points still banking when the round is judged bring a later star in.
  TearDown();
  SetUp();
  StartRound(3, kThreeTao);
  RunUntil([] { return GameControll::isGameOver; });
  // 400 points take two seconds to bank: the result step, a second after the end, finds ~190.
  GameData::Score = 0;
  GameControll::BankForTests(400);
  RunUntil([&] { return Find<PanelGameOver>().Decided(); });
  RunFrames(1);
  EXPECT_EQ(Find<ResultStars>().Earned(), 2);
  RunSeconds(2);
  EXPECT_EQ(Find<ResultStars>().Shown(), 3);
}

}  // namespace
