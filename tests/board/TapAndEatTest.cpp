// The tap and what follows it, frame by frame: which taps the board refuses, the pulse of a
// small group, the eat and combo delays, the flight of combo members and swept pieces, the
// explosions, and the sweep and rebuild of a board with no move left.
#include <cmath>
#include <string>
#include <vector>

#include "board/Keo.h"
#include "misc/AutoDestroy.h"
#include "platform/world/Animator.h"
#include "tests/support/BoardTestBase.h"

namespace {

using platform::Vec3;

constexpr float kStep = 9.0f / 60;  // how far a flying or gliding piece goes in one frame

// Frames from the frame of a tap until a wait of `seconds` begun in it is over.
int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-6)); }

// The board's creation order, row 0 first, for a board given rows from the top.
std::string CreationOrder(const std::vector<std::string>& rowsFromTop) {
  std::string letters;
  for (auto row = rowsFromTop.rbegin(); row != rowsFromTop.rend(); ++row) letters += *row;
  return letters;
}

class TapAndEatTest : public BoardTestBase {
 protected:
  // A corner-connected Tao group at the bottom left; eaten and refilled with "HTH" nothing is
  // left to eat, so the board is swept. The rebuilt board, too, has no group at all.
  void StartBoardWithOneLastGroup() {
    Script(With(kNoGroups, {{0, 0}, {1, 1}, {2, 2}}, 'T'), "HTH" + CreationOrder(kNoGroups));
    StartBoard();
    RunSeconds(2.0);
  }
  std::vector<platform::Object*> Explosions() {
    std::vector<platform::Object*> found;
    for (const auto& root : runtime->Roots())
      if (!root->Destroyed() && root->GetComponent<AutoDestroy>()) found.push_back(root.get());
    return found;
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};

TEST_F(TapAndEatTest, ATapDuringAnEatIsRefusedEvenOnAGroup) {
  Script(With(With(kNoGroups, {{0, 0}, {0, 1}, {0, 2}}, 'H'), {{8, 4}, {8, 5}, {8, 6}}, 'T'), "DOD");
  StartBoard();
  RunSeconds(2.0);
  TapCell(0, 0);
  platform::ObjectRef tao = Piece(8, 5);
  TapCell(8, 5);  // the next frame, while the Hanh group is being eaten
  EXPECT_EQ(GameControll::PendingScore(), 30);
  EXPECT_FALSE(KeoAt(8, 5).addtoList);
  EXPECT_FALSE(KeoAt(8, 5).big);
  RunSeconds(0.3);
  EXPECT_EQ(Count("EAT", "Play"), 3) << "only the first group was eaten";
  ASSERT_TRUE(tao);
  TapCell(8, 5);  // the same group once taps are accepted again
  EXPECT_EQ(GameControll::PendingScore() + GameData::Score, 60);
}

TEST_F(TapAndEatTest, ASmallGroupPulsesAndTheNextTapIsAcceptedAtOnce) {
  Script(With(kNoGroups, {{0, 0}, {0, 1}, {0, 2}}, 'H'), "DOD");
  StartBoard();
  RunSeconds(2.0);
  auto* animator = Piece(4, 4)->GetComponentInChildren<platform::Animator>();
  ASSERT_FALSE(animator->IsPlaying());
  TapCell(4, 4);  // a lone piece
  EXPECT_TRUE(controller->AcceptsTaps());
  EXPECT_EQ(GameControll::PendingScore(), 0);
  EXPECT_FALSE(KeoAt(4, 4).addtoList) << "the members of a small group are let go";
  RunFrames(1);
  EXPECT_FALSE(KeoAt(4, 4).scale);
  EXPECT_TRUE(animator->IsPlaying()) << "the tapped piece pulses";
  TapCell(0, 1);  // the very next frame
  EXPECT_EQ(GameControll::PendingScore(), 30);
}

struct Delay {
  const char* name;
  std::vector<BoardCell> group;  // the first cell is tapped
  double seconds;
};

class EatDelay : public TapAndEatTest, public ::testing::WithParamInterface<Delay> {};

TEST_P(EatDelay, TheGroupGoesAndTapsComeBackWhenTheDelayIsOver) {
  const Delay& delay = GetParam();
  Script(With(With(kNoGroups, delay.group, 'T'), {{8, 0}, {8, 1}, {8, 2}}, 'H'));
  StartBoard();
  RunSeconds(2.0);
  BoardCell tapped = delay.group.front();
  platform::ObjectRef piece = Piece(tapped.row, tapped.col);
  TapCell(tapped.row, tapped.col);
  RunFrames(FramesFor(delay.seconds) - 1);
  EXPECT_TRUE(piece) << "just before the delay is over";
  EXPECT_FALSE(controller->AcceptsTaps());
  RunFrames(1);
  EXPECT_FALSE(piece) << "just after";
  EXPECT_TRUE(controller->AcceptsTaps());
  EXPECT_NE(Piece(tapped.row, tapped.col), nullptr) << "refilled in the same frame";
}

INSTANTIATE_TEST_SUITE_P(Groups, EatDelay,
                         ::testing::Values(Delay{"FiveIn0_15s", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0.15},
                                           Delay{"SixIn0_3s", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}}, 0.3}),
                         [](const ::testing::TestParamInfo<Delay>& info) { return info.param.name; });

TEST_F(TapAndEatTest, ComboMembersFlyIntoTheTappedPieceWhichGrowsInPlace) {
  Script(With(With(kNoGroups, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}}, 'T'), {{8, 0}, {8, 1}, {8, 2}}, 'H'));
  StartBoard();
  RunSeconds(2.0);
  platform::Object* tapped = Piece(0, 0);
  platform::Object* far = Piece(0, 4);
  Vec3 tappedAt = tapped->WorldPosition();
  float before = Distance(far->WorldPosition(), tappedAt);
  TapCell(0, 0);
  RunFrames(1);
  EXPECT_EQ(tapped->WorldPosition(), tappedAt);
  EXPECT_GT(tapped->localScale.x, 0.38f);
  EXPECT_NEAR(Distance(far->WorldPosition(), tappedAt), before - 2 * kStep, 1e-4f) << "one step a frame, straight in";
  EXPECT_EQ(far->localScale.x, 0.38f) << "members do not grow";
}

TEST_F(TapAndEatTest, EatenPiecesExplodeWhereTheyAreAtTheSizeTheyReached) {
  Script(With(With(kNoGroups, {{3, 2}, {3, 3}, {3, 4}}, 'T'), {{8, 0}, {8, 1}, {8, 2}}, 'H'));
  StartBoard();
  RunSeconds(2.0);
  platform::Object* member = Piece(3, 4);
  Vec3 where = member->WorldPosition();
  TapCell(3, 2);
  RunFrames(FramesFor(0.15) - 1);
  ASSERT_TRUE(Explosions().empty());
  float grownScale = member->localScale.x * (1 + 2.0f / 60);  // it grows once more in its last frame
  RunFrames(1);
  std::vector<platform::Object*> explosions = Explosions();
  ASSERT_EQ(explosions.size(), 3u);
  platform::Object* mine = nullptr;
  for (platform::Object* explosion : explosions)
    if (Distance(explosion->WorldPosition(), where) < 1e-5f) mine = explosion;
  ASSERT_NE(mine, nullptr) << "one explosion where the piece was";
  EXPECT_NEAR(mine->localScale.x, grownScale, 1e-5f);
  EXPECT_GT(mine->localScale.x, 0.38f * 1.2f) << "the grown size, not the base size";
  // Their timed removal counts from their start step, the frame after they appear.
  RunFrames(FramesFor(0.3));
  EXPECT_EQ(Explosions().size(), 3u);
  RunFrames(1);
  EXPECT_TRUE(Explosions().empty()) << "removed 0.3 s later";
}

TEST_F(TapAndEatTest, TheSweptBoardFliesToTheResetPointAndIsGoneAfterTheSweep) {
  StartBoardWithOneLastGroup();
  TapCell(0, 0);
  RunFrames(FramesFor(0.15));
  ASSERT_EQ(controller->Rebuilds(), 1);
  EXPECT_EQ(Count("CLEAR", "Play"), 1);
  platform::ObjectRef swept = Piece(4, 4);
  float before = Distance(swept->WorldPosition(), GameData::vecReset);
  RunFrames(1);
  EXPECT_NEAR(Distance(swept->WorldPosition(), GameData::vecReset), before - kStep, 1e-4f);
  RunFrames(FramesFor(0.28) - 2);
  EXPECT_TRUE(swept) << "just before the sweep is over";
  RunFrames(1);
  EXPECT_FALSE(swept) << "just after";
}

TEST_F(TapAndEatTest, TapsDuringTheRebuildWaitAreRefused) {
  StartBoardWithOneLastGroup();
  TapCell(0, 0);
  RunFrames(FramesFor(0.15));
  ASSERT_EQ(controller->Rebuilds(), 1);
  platform::ObjectRef target = GameData::TargetCombo;
  TapCell(4, 4);
  EXPECT_FALSE(KeoAt(4, 4).scale) << "a swept piece does not even pulse";
  EXPECT_EQ(GameData::TargetCombo, target);
}

TEST_F(TapAndEatTest, TheRebuiltBoardComesFromItsSpawnPointsAndIsNotCheckedAgain) {
  StartBoardWithOneLastGroup();
  TapCell(0, 0);
  RunFrames(FramesFor(0.15));
  ASSERT_EQ(controller->Rebuilds(), 1);
  platform::ObjectRef swept = Piece(4, 4);
  RunFrames(FramesFor(0.3) - 1);
  EXPECT_EQ(Piece(4, 4), swept.Get()) << "just before the rebuild wait is over";
  RunFrames(1);
  ASSERT_NE(Piece(4, 4), swept.Get()) << "just after";
  // Made this frame, not moved yet: each piece S x column left of and S x row below its cell.
  platform::Vec2 size = PieceSize();
  for (BoardCell cell : {BoardCell{0, 0}, BoardCell{4, 4}, BoardCell{8, 6}}) {
    Vec3 expected{GameControll::startPointX + size.x * static_cast<float>(cell.col),
                  GameControll::startPointY + size.y * static_cast<float>(cell.row), 0};
    EXPECT_NEAR(Distance(Piece(cell.row, cell.col)->WorldPosition(), expected), 0, 1e-5f) << cell.row << "," << cell.col;
  }
  // The rebuilt board has no group either, yet nothing checks it before the next eat.
  RunSeconds(3.0);
  EXPECT_EQ(controller->Rebuilds(), 1);
  EXPECT_EQ(Count("CLEAR", "Play"), 1);
}

TEST_F(TapAndEatTest, RestartDestroysTheBoardAtOnceAndBuildsANewOneFromTheSetupSpawns) {
  Script(With(kNoGroups, {{0, 0}, {0, 1}, {0, 2}}, 'H'), "DOD" + CreationOrder(kNoGroups));
  StartBoard();
  RunSeconds(2.0);
  TapCell(0, 0);
  RunSeconds(0.5);
  int pending = GameControll::PendingScore(), banked = GameData::Score, seconds = controller->SecondsLeft();
  platform::ObjectRef old = Piece(5, 5);
  controller->restart();
  EXPECT_FALSE(old) << "destroyed at once";
  EXPECT_EQ(Piece(5, 5)->name, "dau 5_5");
  platform::Vec2 size = PieceSize();
  const float X0 = GameControll::startPointX, Y0 = GameControll::startPointY, S = GameControll::Spacing;
  Vec3 spawn{X0 + size.x * 5 + S * 25, Y0 + size.y * 5 + 2 * S * 25 + 5 + 0.5f * size.y, 0};
  EXPECT_NEAR(Distance(Piece(5, 5)->WorldPosition(), spawn), 0, 1e-5f);
  EXPECT_NEAR(GameData::vecReset.y, Piece(3, 3)->WorldPosition().y, 1e-5f) << "the reset point moves with it";
  EXPECT_EQ(GameControll::PendingScore() + GameData::Score, pending + banked) << "the score is kept";
  EXPECT_EQ(controller->SecondsLeft(), seconds) << "and the clock";
  EXPECT_EQ(Count("EAT", "Play"), 3) << "pieces destroyed by a restart leave nothing";
}

}  // namespace
