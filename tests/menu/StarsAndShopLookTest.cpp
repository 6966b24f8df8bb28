// The map's stars under completed levels and what the shop's items say before a tap, on a
// level table of the test's own.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "layouts/Layouts.h"
#include "menu/BuyControll.h"
#include "menu/BuyLook.h"
#include "menu/EntryStars.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextMetrics.h"
#include "state/GameData.h"
#include "state/LevelTable.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::Object;

// Checks what map entries and shop items tell the player before a tap, on four short levels
// written to a temporary file. StartMap writes and loads that table, starts the screen and opens
// the map, so a test stores completed levels and high scores before calling it. The helpers then
// read stars, price colours, ticks and detail lines by level or item name. In this table 1000
// points earn two stars and 2000 three, and the round times of 45 and 70 seconds give the time
// items different texts to show.
const char* kTable = R"(<levels>
  <level number="1" mission="collection" time="60" star2="1000" star3="2000"><collect kind="Ngo" count="16"/></level>
  <level number="2" mission="score" target="500" time="45" star2="1000" star3="2000"/>
  <level number="3" mission="score" target="500" time="70" star2="1000" star3="2000"/>
  <level number="4" mission="score" target="500" time="70" star2="1000" star3="2000"/>
</levels>)";

class StarsAndShopLookTest : public GameFixture {
 protected:
  // The fixture is taken down first and the table file removed after it.
  void TearDown() override {
    GameFixture::TearDown();
    fs::remove(table_);
  }
  void StartMap() {
    // The stream is a temporary, closed at the end of this statement, so the load on the next line
    // reads the complete file.
    std::ofstream(table_) << kTable;
    LevelTable::Load(table_);
    layouts::RegisterGameContent(*runtime);
    // Skips the loading panel, which would otherwise keep Play out of reach for three seconds.
    GameData::FirstStart = false;
    runtime->StartFirstScreen("Map");
    RunFrames(1);
    Tap("Play");
    RunFrames(2);
  }
  Object* Find(const std::string& name) { return runtime->Find(name); }
  void Tap(const std::string& name) { TapButton(name); }
  // The golden stars an entry shows, or -1 when it shows no row of stars.
  int StarsShown(int level) {
    Object* row = Find("Level" + std::to_string(level))->FindChild("Stars");
    // A hidden row gives -1, which keeps it apart from a visible row without a golden star.
    if (!row->ActiveInHierarchy()) return -1;
    int shown = 0;
    // Each slot adds 1 if its golden star is active and 0 if not.
    for (const auto& slot : row->Children()) shown += slot->FindChild("Star")->ActiveInHierarchy();
    return shown;
  }
  BuyLook& Look(const std::string& item) {
    Object* object = Find(item);
    // An exception fails the test with the item's name, where using a null pointer would end the
    // whole test program.
    if (!object) throw std::runtime_error(item + " is not showing");
    return *object->GetComponent<BuyLook>();
  }
  platform::Text& Price(const std::string& item) { return *Find(item)->GetComponent<BuyControll>()->txtPrice.Get(); }
  // The tick and the detail line hang on the item's row, not on the button that takes the tap.
  bool Ticked(const std::string& item) { return Find("Row" + item)->FindChild("Bought")->ActiveInHierarchy(); }
  std::string Detail(const std::string& item) {
    return Find("Row" + item)->FindChild("Detail")->GetComponent<platform::Text>()->text;
  }

  // The process id keeps test processes that run side by side from overwriting each other's table.
  fs::path table_ = fs::temp_directory_path() / ("candy-stars-" + std::to_string(getpid()) + ".xml");
};

TEST_F(StarsAndShopLookTest, ACompletedEntryShowsTheStarsOfItsHighScore) {
  // Level 1 completed with 1500 (two stars), level 2 with 2000 (three), level 3 with 10 (one);
  // level 4 never completed shows no stars, whatever its stored high score.
  for (auto [key, value] : {std::pair{"LEVEL1", 1}, {"HIGH1", 1500}, {"LEVEL2", 2}, {"HIGH2", 2000}, {"LEVEL3", 3},
                            {"HIGH3", 10}, {"HIGH4", 5000}})
    platform::Preferences::SetInt(key, value);
  StartMap();
  EXPECT_EQ(StarsShown(1), 2);
  EXPECT_EQ(StarsShown(2), 3);
  // 10 points are far below the 1000 for two stars, so completing the level is enough for the
  // first star.
  EXPECT_EQ(StarsShown(3), 1);
  EXPECT_EQ(StarsShown(4), -1);
  EXPECT_EQ(Find("Level4")->GetComponent<EntryStars>()->Count(), 0);
}

TEST_F(StarsAndShopLookTest, ALockedEntryShowsNoStarsAndATenDigitHighStaysOnItsCard) {
  // Level 3 saved as completed with a three-star score, but level 2 never: level 3 is locked.
  for (auto [key, value] : {std::pair{"LEVEL1", 1}, {"HIGH1", 2147483647}, {"LEVEL3", 3}, {"HIGH3", 2000}})
    platform::Preferences::SetInt(key, value);
  StartMap();
  EXPECT_EQ(StarsShown(3), -1);
  // The largest int32_t is still just a score above 2000, so three stars and no more.
  EXPECT_EQ(StarsShown(1), 3);
  Object* card = Find("Level1")->FindChild("Mission");
  auto& high = *card->FindChild("High")->GetComponent<platform::Text>();
  ASSERT_EQ(high.text, "2147483647");
  platform::CanvasRect label = high.CanvasBox(), frame = card->GetComponent<platform::Image>()->CanvasBox();
  // The text as drawn must fit its label, and the label its card. A smaller font may achieve that,
  // so the last check sets 9 pixels as the lower limit.
  EXPECT_LE(platform::TextWidthPixels(high.text, high.fontPixels, high.bold), label.width);
  EXPECT_LE(label.left + label.width, frame.left + frame.width) << "the score spills past its card";
  EXPECT_GE(high.fontPixels, 9) << "still readable";
}

TEST_F(StarsAndShopLookTest, ThePriceIsMutedWhileTheBalanceCannotPayItAndABoughtItemIsTicked) {
  platform::Preferences::SetInt("LEVEL1", 1);  // level 2 open; a first run's 5 gold
  StartMap();
  // Level 2 has a shop to open because level 1 was stored as completed.
  Tap("Level2");
  // The doubler (3) and the short boost (2) are paid by 5; the long boost (6) is not.
  EXPECT_TRUE(Look("BuyX2").Affordable());
  EXPECT_FALSE(Look("BuyTime25").Affordable());
  EXPECT_EQ(Price("BuyX2").color, BuyLook::kPriceColor);
  EXPECT_EQ(Price("BuyTime25").color, BuyLook::kMutedPriceColor);
  Tap("BuyTime25");
  EXPECT_EQ(Find("BuyTime25")->GetComponent<BuyControll>()->info->text, BuyControll::kNotEnoughGold)
      << "a muted item still answers a tap";
  EXPECT_FALSE(Ticked("BuyTime25"));
  Tap("BuyX2");
  RunFrames(1);
  EXPECT_TRUE(Ticked("BuyX2"));
  // Switched off and ticked are separate signs: the grey button appears for both kinds of off
  // item, the tick just for a bought one.
  EXPECT_EQ(Find("BuyX2")->GetComponent<platform::Image>()->sprite, platform::Assets::Sprite("ButtonGrey"))
      << "the tick comes besides the off look";
  // 2 gold left pay the short boost exactly.
  EXPECT_EQ(Price("BuyTime10").color, BuyLook::kPriceColor);
  // Spends the last 2 gold, so the balance is 0 when the long boost is looked at below.
  Tap("BuyTime10");
  RunFrames(1);
  EXPECT_TRUE(Ticked("BuyTime10"));
  EXPECT_FALSE(Ticked("BuyTime25")) << "switched off by the other time boost, not bought";
  // With 0 gold the price of 6 cannot be paid, yet it is not muted: being switched off takes
  // precedence over the balance.
  EXPECT_EQ(Price("BuyTime25").color, BuyLook::kPriceColor) << "an item that is off shows no muted price";
}

TEST_F(StarsAndShopLookTest, TheTimeItemsTellTheRoundsTimeWithAndWithoutThem) {
  // Completing 1 opens level 2 and completing 2 opens level 3, the two shops compared here.
  for (const char* key : {"LEVEL1", "LEVEL2"}) platform::Preferences::SetInt(key, 1);
  StartMap();
  Tap("Level2");
  RunFrames(1);
  // Level 2 lasts 45 seconds, so the boosts give 45 + 10 = 55 and 45 + 25 = 70.
  EXPECT_EQ(Detail("BuyTime10"), "Round 45 s \u2192 55 s");
  EXPECT_EQ(Detail("BuyTime25"), "Round 45 s \u2192 70 s");
  EXPECT_EQ(Detail("BuyX2"), "Double points");
  Tap("ShopClose");
  // The same items now serve a round of 70 seconds, so the line has to be worked out again for the
  // chosen level: 70 + 10 = 80.
  Tap("Level3");
  RunFrames(1);
  EXPECT_EQ(Detail("BuyTime10"), "Round 70 s \u2192 80 s");
}

}  // namespace
