// The board on the headless runtime: setup and spawning, the pieces' movement, eating,
// the column fall and refill, combos and the rebuild.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "board/Keo.h"
#include "layouts/Layouts.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/world/BoxCollider.h"
#include "state/GameData.h"
#include "tests/support/BoardTestBase.h"

namespace {

using platform::Vec3;

class BoardTest : public BoardTestBase {};

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(BoardTest, SetupFillsTheGridFromTheSpawnPoints) {
  StartBoard();
  const float X0 = GameControll::startPointX, Y0 = GameControll::startPointY, S = GameControll::Spacing;
  const float step = static_cast<float>(GameControll::speedCandyFall) / 60.0f;
  platform::Vec2 size = PieceSize();
  EXPECT_NEAR(size.x, 0.234f, 0.001f);
  const float w = size.x, h = size.y;
  for (int r = 0; r < BoardRules::kRows; ++r) {
    for (int c = 0; c < BoardRules::kColumns; ++c) {
      platform::Object* piece = Piece(r, c);
      ASSERT_NE(piece, nullptr);
      Keo& keo = KeoAt(r, c);
      EXPECT_EQ(keo.Row, r);
      EXPECT_EQ(keo.Column, c);
      EXPECT_EQ(piece->name, "dau " + std::to_string(r) + "_" + std::to_string(c));
      EXPECT_EQ(piece->tag, "keo");
      Vec3 spawn{X0 + w * c + S * (c * c), Y0 + h * r + 2 * S * (r * r) + 5 + (c % 2 ? 0.5f * h : 0), 0};
      Vec3 cell = Keo::CellPosition(r, c);
      // One frame of gliding has passed since the setup.
      ExpectNear(piece->WorldPosition(), platform::MoveTowards(spawn, cell, step));
    }
  }
  // [0, 0] falls straight down; [8, 6] comes from far up and to the right.
  ExpectNear(Piece(0, 0)->WorldPosition(), {X0, Y0 + 5 - step, 0});
  ExpectNear(Keo::CellPosition(8, 6), {X0 + 6 * w + 6 * S, Y0 + 8 * h + 8 * S, 0});
  // The reset point is [3, 3]'s spawn: above the board, 6S right of its cell.
  Vec3 reset = GameData::vecReset, cell33 = Keo::CellPosition(3, 3);
  EXPECT_NEAR(reset.x - cell33.x, 6 * S, 1e-4f);
  EXPECT_NEAR(reset.y - cell33.y, 5 + 0.5f * h + 15 * S, 1e-4f);
}

TEST_F(BoardTest, AControllerWhoseGridDoesNotFitSaysSoAndBuildsNoBoard) {
  GameData::MaxRow = 0;  // as without the round intro
  StartBoard();
  RunSeconds(2.0);
  EXPECT_TRUE(controller->Keos.empty());
  const auto& lines = platform::Log::Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "board: the grid has 0 rows, the board needs 9; no board this round"), 1);
}

TEST_F(BoardTest, PiecesSettleWithoutDriftAndGlideOnePitchWhenLowered) {
  StartBoard();
  RunSeconds(2.0);
  platform::Vec2 size = PieceSize();
  for (int r = 0; r < BoardRules::kRows; ++r)
    for (int c = 0; c < BoardRules::kColumns; ++c) EXPECT_EQ(Piece(r, c)->WorldPosition(), Keo::CellPosition(r, c));
  RunFrames(30);
  EXPECT_EQ(Piece(4, 2)->WorldPosition(), Keo::CellPosition(4, 2));

  KeoAt(4, 2).Row = 3;
  Vec3 from = Piece(4, 2)->WorldPosition();
  RunFrames(1);
  EXPECT_NEAR(from.y - Piece(4, 2)->WorldPosition().y, 0.15f, 1e-4f);  // one step, no jump
  int frames = 1;
  while (Piece(4, 2)->WorldPosition() != Keo::CellPosition(3, 2)) {
    RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(frames, static_cast<int>(std::ceil((size.y + GameControll::Spacing) / 0.15f)));
}

TEST_F(BoardTest, FlagsDecideBetweenGrowingFlyingAndResting) {
  StartBoard();
  RunSeconds(2.0);
  Keo& both = KeoAt(2, 2);
  both.big = true;
  both.isCombo = true;
  both.scale = true;  // stays pending while a stronger flag is set
  Vec3 where = Piece(2, 2)->WorldPosition();
  RunFrames(1);
  EXPECT_EQ(Piece(2, 2)->WorldPosition(), where);
  EXPECT_NEAR(Piece(2, 2)->localScale.x, 0.38f * (1 + 2.0f / 60), 1e-5f);
  RunFrames(1);  // growth compounds
  EXPECT_NEAR(Piece(2, 2)->localScale.x, 0.38f * std::pow(1 + 2.0f / 60, 2.0f), 1e-5f);
  EXPECT_TRUE(both.scale);

  clock.SetFrameTicks(0);
  RunFrames(2);  // the first of these still has the old frame time
  Vec3 still = Piece(5, 5)->WorldPosition();
  float grown = Piece(2, 2)->localScale.x;
  KeoAt(5, 5).Row = 0;
  RunFrames(3);
  EXPECT_EQ(Piece(5, 5)->WorldPosition(), still);
  EXPECT_EQ(Piece(2, 2)->localScale.x, grown);
}

TEST_F(BoardTest, EatingAGroupWithGapsAtRowsFiveAndTwo) {
  // Tao at [5,3], [4,2], [3,2], [2,3]: column 3 has gaps at rows 5 and 2 only. A Hanh group at
  // the bottom keeps the board from being rebuilt.
  auto rows = With(With(kNoGroups, {{5, 3}, {4, 2}, {3, 2}, {2, 3}}, 'T'), {{0, 0}, {0, 1}, {0, 2}}, 'H');
  Script(rows, "HHHH");
  StartBoard();
  RunSeconds(2.0);
  std::vector<platform::ObjectRef> column(BoardRules::kRows);
  for (int r = 0; r < BoardRules::kRows; ++r) column[r] = Piece(r, 3);
  TapCell(5, 3);
  EXPECT_EQ(GameControll::PendingScore(), 40);
  EXPECT_FALSE(controller->AcceptsTaps());
  EXPECT_EQ(Piece(5, 3), nullptr);
  RunFrames(9);  // the eat is over 9 frames after the tap
  EXPECT_TRUE(controller->AcceptsTaps());
  EXPECT_EQ(Count("EAT", "Play"), 4);
  EXPECT_EQ(controller->Rebuilds(), 0);
  for (int r = 0; r < BoardRules::kRows; ++r)
    for (int c = 0; c < BoardRules::kColumns; ++c) ASSERT_NE(Piece(r, c), nullptr) << r << "," << c;
  EXPECT_EQ(Piece(2, 3), column[3].Get());
  EXPECT_EQ(Piece(3, 3), column[4].Get());
  EXPECT_EQ(Piece(4, 3), column[6].Get());
  EXPECT_EQ(Piece(6, 3), column[8].Get());
  EXPECT_EQ(Piece(1, 3), column[1].Get());
  EXPECT_EQ(Piece(6, 3)->name, "dau6_3");
  EXPECT_EQ(Piece(1, 3)->name, "dau 1_3");
  EXPECT_EQ(KeoAt(7, 3).type, "Hanh");
  EXPECT_EQ(KeoAt(8, 3).type, "Hanh");
  // A new top-row piece starts S x (64 - 8) above its cell.
  EXPECT_NEAR(Piece(8, 3)->WorldPosition().y - Keo::CellPosition(8, 3).y, GameControll::Spacing * 56 - 0.15f, 0.16f);
  // Pending points bank 10 at a time.
  RunSeconds(1.0);
  EXPECT_EQ(GameData::Score, 40);
  EXPECT_EQ(GameControll::PendingScore(), 0);
}

TEST_F(BoardTest, AGroupEatenBeforeTheLastOneIsBankedAddsToWhatIsPending) {
  // Five Hanh at the bottom, then three Tao at the top tapped as soon as taps are accepted again.
  auto rows = With(With(kNoGroups, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 'H'), {{8, 4}, {8, 5}, {8, 6}}, 'T');
  Script(rows, "DODOD");
  StartBoard();
  RunSeconds(2.0);
  TapCell(0, 0);
  ASSERT_EQ(GameControll::PendingScore(), 50);
  while (!controller->AcceptsTaps()) RunFrames(1);
  ASSERT_GT(GameControll::PendingScore(), 0) << "the first group is still banking";
  TapCell(8, 5);
  EXPECT_EQ(GameData::Score + GameControll::PendingScore(), 50 + 30);
  RunSeconds(1.5);
  EXPECT_EQ(GameData::Score, 80);
  EXPECT_EQ(GameControll::PendingScore(), 0);
}

TEST_F(BoardTest, ComboFliesIntoTheTappedPieceWhichAloneExplodes) {
  auto rows = With(With(kNoGroups, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}}, 'T'), {{8, 0}, {8, 1}, {8, 2}}, 'H');
  Script(rows);
  StartBoard();
  RunSeconds(2.0);
  TapCell(0, 0);
  EXPECT_EQ(GameControll::PendingScore(), 60);
  RunSeconds(0.3);
  EXPECT_EQ(Count("COMBO", "Play"), 1);
  EXPECT_EQ(Count("EAT", "Play"), 0);
  EXPECT_EQ(Keo::ExplosionsShowing(), 1);
  RunSeconds(0.35);
  EXPECT_EQ(Keo::ExplosionsShowing(), 0);
}

TEST_F(BoardTest, ABoardWithNoMoveLeftIsSweptAndRebuilt) {
  // A corner-connected Tao group; after it is eaten and refilled, no group of three is left.
  auto rows = With(kNoGroups, {{0, 0}, {1, 1}, {2, 2}}, 'T');
  Script(rows, "HTH");
  StartBoard();
  RunSeconds(2.0);
  TapCell(0, 0);
  EXPECT_EQ(GameControll::PendingScore(), 30);
  RunSeconds(0.15);
  EXPECT_EQ(controller->Rebuilds(), 1);
  EXPECT_EQ(Count("CLEAR", "Play"), 1);
  EXPECT_TRUE(KeoAt(4, 4).reset);
  platform::ObjectRef old = Piece(4, 4);
  RunSeconds(0.3);
  EXPECT_FALSE(old);
  ASSERT_NE(Piece(4, 4), nullptr);
  EXPECT_FALSE(KeoAt(4, 4).reset);
}

TEST_F(BoardTest, ATopRowGroupIsRefilledInPlaceAndPendingPointsBankInStepsOfTen) {
  auto rows = With(With(kNoGroups, {{8, 2}, {8, 3}, {8, 4}, {7, 3}, {8, 5}}, 'T'), {{0, 0}, {0, 1}, {0, 2}}, 'H');
  Script(rows, "NHNHN");
  StartBoard();
  RunSeconds(2.0);
  std::vector<platform::ObjectRef> below;
  for (int c = 0; c < BoardRules::kColumns; ++c) below.push_back(Piece(6, c));
  platform::ObjectRef row7col2 = Piece(7, 2);
  TapCell(8, 3);
  ASSERT_EQ(GameControll::PendingScore(), 50);
  // Banking: one step of 10 about every 0.05 s (three frames, then one frame to bank).
  std::vector<int64_t> bankedAt;
  for (int frame = 0; frame < 40 && GameData::Score < 50; ++frame) {
    int before = GameData::Score;
    RunFrames(1);
    if (GameData::Score != before) {
      EXPECT_EQ(GameData::Score - before, 10);
      bankedAt.push_back(Frame());
    }
  }
  ASSERT_EQ(bankedAt.size(), 5u);
  for (size_t i = 1; i < bankedAt.size(); ++i) EXPECT_EQ(bankedAt[i] - bankedAt[i - 1], 4) << "0.05 s plus a frame";
  // Only the top row and [7,3] were eaten: row 6 did not move, [7,2] neither.
  for (int c = 0; c < BoardRules::kColumns; ++c) EXPECT_EQ(Piece(6, c), below[static_cast<size_t>(c)].Get());
  EXPECT_EQ(Piece(7, 2), row7col2.Get());
  EXPECT_EQ(Piece(7, 2)->name, "dau 7_2");
  EXPECT_EQ(controller->Rebuilds(), 0);
}

}  // namespace
