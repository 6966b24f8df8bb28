// Kind lookups and the candy template draw.
#include <gtest/gtest.h>

#include "state/GameData.h"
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

class GameDataWithContent : public GameFixture {};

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
