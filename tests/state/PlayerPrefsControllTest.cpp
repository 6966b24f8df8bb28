// Saved progress on its own: the best level and a level's high score only ever rise.
#include "platform/store/Preferences.h"
#include "state/PlayerPrefsControll.h"
#include "tests/support/GameFixture.h"

namespace {

// Saves higher and lower values in turn through the static PlayerPrefsControll and reads back
// which one survived, on a store that starts without progress.
class PlayerPrefsControllTest : public GameFixture {};

TEST_F(PlayerPrefsControllTest, SetBestNeverLowersTheBestLevel) {
  EXPECT_EQ(PlayerPrefsControll::GetBest(), 0);
  PlayerPrefsControll::SetBest(9);
  PlayerPrefsControll::SetBest(5);  // replaying an earlier level
  EXPECT_EQ(PlayerPrefsControll::GetBest(), 9);
  PlayerPrefsControll::SetBest(10);
  EXPECT_EQ(PlayerPrefsControll::GetBest(), 10);
}

TEST_F(PlayerPrefsControllTest, SaveHighNeverOverwritesAHigherScore) {
  PlayerPrefsControll::SaveHigh(5, 300);
  PlayerPrefsControll::SaveHigh(5, 200);
  EXPECT_EQ(PlayerPrefsControll::GetHigh(5), 300);
  // An equal score leaves 300 in place; only the 410 after it raises the record.
  PlayerPrefsControll::SaveHigh(5, 300);
  PlayerPrefsControll::SaveHigh(5, 410);
  EXPECT_EQ(PlayerPrefsControll::GetHigh(5), 410);
  EXPECT_FALSE(platform::Preferences::HasKey("HIGH6")) << "other levels untouched";
  // The key is checked rather than the score, because a stored 0 must be told apart from no score
  // at all.
  PlayerPrefsControll::SaveHigh(6, 0);
  EXPECT_TRUE(platform::Preferences::HasKey("HIGH6")) << "a first score is kept even when it is 0";
}

}  // namespace
