// A round started from the map by taps is the level the table holds: mission, target, kinds
// (and their icons) and time, as --level and every tool start it.
#include <string>

#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/core/Assets.h"
#include "state/GameData.h"
#include "state/LevelTable.h"
#include "tests/support/GameFixture.h"

namespace {

class MapEntry : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MapEntry, TheRoundPlaysTheLevelTheTableHolds) {
  LoadGameContent();
  layouts::SetMenuTestModel(true);
  GameData::FirstStart = false;  // no loading panel
  runtime->StartFirstScreen("Map");
  RunFrames(1);
  TapButton("Play");
  RunFrames(1);
  const LevelSettings& level = *LevelTable::Find(GetParam());
  TapButton("Level" + std::to_string(level.Level));
  RunFrames(1);
  TapButton("ShopPlay");
  for (int frame = 0; frame < 600 && !GameControll::Current(); ++frame) RunFrames(1);
  ASSERT_NE(GameControll::Current(), nullptr) << "the round's board never came";

  EXPECT_EQ(GameData::Level, level.Level);
  EXPECT_EQ(GameData::MissionType, level.MissionType);
  EXPECT_EQ(GameData::TimePlay, level.TimePlay);
  EXPECT_EQ(GameControll::Current()->SecondsLeft(), level.TimePlay);
  if (level.MissionType == MISSIONTYPE::SCORE) {
    EXPECT_EQ(GameData::TargetScore, level.TargetScore);
    return;
  }
  ASSERT_TRUE(GameData::KeoCollection);
  ASSERT_EQ(GameData::KeoCollection->size(), level.Collection->size());
  const platform::SpriteAsset* icons[] = {GameData::Keo1, GameData::Keo2};
  for (size_t i = 0; i < level.Collection->size(); ++i) {
    const GameData::Collection& want = (*level.Collection)[i];
    EXPECT_EQ((*GameData::KeoCollection)[i].KeoCollection, want.KeoCollection) << i;
    EXPECT_EQ((*GameData::KeoCollection)[i].Count, want.Count) << i;
    EXPECT_EQ(icons[i], platform::Assets::Sprite(KindName(want.KeoCollection))) << i;
  }
}

// A score level whose target and time differ from a fresh game's, and a two-kind level.
INSTANTIATE_TEST_SUITE_P(ScoreAndTwoKinds, MapEntry, ::testing::Values(6, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
