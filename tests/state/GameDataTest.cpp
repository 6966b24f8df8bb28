// Kind lookups and the candy template draw.
#include <gtest/gtest.h>

#include "board/GameControll.h"
#include "screens/MainGame.h"
#include "state/GameData.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"
#include "tests/support/GameFixture.h"

namespace {

TEST(GameData, KindNamesMapExactlyAndEverythingElseIsDua) {
  struct Case {
    const char* name;
    KEOCOLLECTION kind;
  } cases[] = {{"Dau", KEOCOLLECTION::DAU}, {"Hanh", KEOCOLLECTION::HANH}, {"Ngo", KEOCOLLECTION::NGO},
               {"Tao", KEOCOLLECTION::TAO}, {"Ot", KEOCOLLECTION::OT},     {"Dua", KEOCOLLECTION::DUA},
               {"dau", KEOCOLLECTION::DUA}, {"", KEOCOLLECTION::DUA}};
  for (const Case& c : cases) EXPECT_EQ(GameData::getKeoCollection(c.name), c.kind) << '"' << c.name << '"';
}

class GameDataWithContent : public GameFixture {
 protected:
  // What a played round leaves behind in the statics.
  void StartRoundState() {
    GameData::AllLoadData();
    LevelTable::Choose(*LevelTable::Find(3));
    GameData::FirstStart = false;
    GameData::KeoScale = {1, 1, 1};
    GameData::Score = 420;
    GameData::MaxRow = 9;
    GameControll::isGameOver = true;
    GameControll::speedCandyFall = 9;
    MainGame::isrestart = true;
  }
};

TEST_F(GameDataWithContent, ExplosionsShareColoursAndUnknownNamesAreRed) {
  LoadGameContent();
  auto path = [](const char* type) { return GameData::loadEF(type)->path; };
  EXPECT_EQ(path("Dua"), "EF/explosionGreen");
  EXPECT_EQ(path("Ot"), "EF/explosionGreen");
  EXPECT_EQ(path("Hanh"), "EF/explosionYellow");
  EXPECT_EQ(path("Ngo"), "EF/explosionYellow");
  EXPECT_EQ(path("Dau"), "EF/explosionPink");
  EXPECT_EQ(path("Tao"), "EF/explosionRed");
  EXPECT_EQ(path(""), "EF/explosionRed");
}

TEST_F(GameDataWithContent, InitialValuesAndASingleTemplate) {
  EXPECT_EQ(GameData::vecReset, (platform::Vec3{0, 0, 0}));
  EXPECT_EQ(GameData::KeoScale, (platform::Vec3{0.38f, 0.38f, 0.38f}));
  platform::Templates::Register("Prefabs/KEO/Tao", [](platform::Object&) {});
  GameData::AllLoadData();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GameData::getBean()->name, "Tao");
  EXPECT_EQ(GameData::Name, "Tao");
}

}  // namespace

namespace {

// A run leaves the shared state far from where it started; a reset brings back the values the
// statics were declared with, not zeroes.
TEST_F(GameDataWithContent, AResetBringsBackTheStartOfARun) {
  LoadGameContent();
  StartRoundState();
  GameStatics::Reset();
  EXPECT_TRUE(GameData::FirstStart);
  EXPECT_EQ(GameData::KeoScale.x, 0.38f);
  EXPECT_EQ(GameData::Score, 0);
  EXPECT_EQ(GameData::MaxRow, 0);
  EXPECT_FALSE(GameData::KeoCollection);
  EXPECT_EQ(GameData::getBean(), nullptr) << "the candy templates are forgotten";
  EXPECT_FALSE(GameControll::isGameOver);
  EXPECT_EQ(GameControll::speedCandyFall, 0);
  EXPECT_FALSE(MainGame::isrestart);
  EXPECT_EQ(LevelTable::Find(1), nullptr) << "the level table is read again by the next run";
}

}  // namespace
