// The state dump's account of what answers the player, read back from candy run with a script:
// the hint, the hand, the floating words, the result stars, the map's stars and the shop items.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/RunCandy.h"
#include "tests/support/StateJson.h"

namespace {

namespace fs = std::filesystem;
using json = StateJson;

class FeedbackDumpTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  // The state objects candy writes at `frames` when run with `arguments`.
  std::vector<json> Run(const std::string& arguments, const std::string& frames) {
    fs::path dump = dir_ / "dump.jsonl";
    CandyRun run = RunCandy("--headless --seed 42 " + arguments + " --dump-at " + frames + " --dump " + dump.string());
    EXPECT_EQ(run.status, 0) << run.out;
    return ReadStates(dump);
  }

  fs::path dir_ = fs::temp_directory_path() / ("candy-feedback-dump-" + std::to_string(getpid()));
};

TEST_F(FeedbackDumpTest, TheRoundListsTheHintTheHandAndTheFloatingWords) {
  // A Tao group of three in the bottom left corner; nothing else groups.
  fs::path board = Write("three.board",
                         "DUDUDUD\nONONONO\nDUDUDUD\nONONONO\nDUDUDUD\nONONONO\nDUDUDUD\nTNONONO\nTTDUDUD\n");
  fs::path script = Write("tap.script", "780 tap 0 0\n");
  std::vector<json> states =
      Run("--level 2 --frames 800 --board " + board.string() + " --script " + script.string(), "400,760,781");
  ASSERT_EQ(states.size(), 3u);
  const json& early = states[0]["round"];
  EXPECT_TRUE(early["hint"].is_null());
  EXPECT_EQ(early["tutorial"], false) << "level 2 has no hand";
  EXPECT_EQ(early["stars"], 0);
  EXPECT_EQ(early["popups"], json::array());
  // More than five seconds after the board first took taps.
  EXPECT_EQ(states[1]["round"]["hint"], json::parse(R"([{"row":1,"col":0},{"row":0,"col":0},{"row":0,"col":1}])"));
  const json& tapped = states[2]["round"];
  EXPECT_TRUE(tapped["hint"].is_null());
  ASSERT_EQ(tapped["popups"].size(), 1u);
  EXPECT_EQ(tapped["popups"][0]["text"], "+30");
  EXPECT_NEAR(tapped["popups"][0]["x"].get<double>(), 52, 25) << "over the bottom left corner";
  EXPECT_GT(tapped["popups"][0]["y"].get<double>(), 600);

  std::vector<json> first = Run("--level 1 --frames 430", "430");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["round"]["tutorial"], true) << "level 1, never completed";
}

TEST_F(FeedbackDumpTest, TheMapListsEachEntrysStarsAndTheShopWhatItsItemsSay) {
  // The golden first run: the doubler bought at frame 320 (5 gold, then 2), level 1 played and
  // completed, and back on the map by the next button.
  fs::path script = fs::path(CANDY_SOURCE_DIR) / "tests" / "golden" / "journey.script";
  std::vector<json> states = Run("--frames 5600 --script " + script.string(), "330,5600");
  ASSERT_EQ(states.size(), 2u);
  std::map<std::string, json> items;
  for (const json& item : states[0]["menu"]["shop"]) items[item["name"]] = item;
  EXPECT_EQ(items["BuyX2"]["bought"], true);
  EXPECT_EQ(items["BuyTime10"]["bought"], false);
  EXPECT_EQ(items["BuyTime10"]["affordable"], true);
  EXPECT_EQ(items["BuyTime25"]["affordable"], false);
  const json& map = states[1]["menu"];
  ASSERT_FALSE(map.is_null());
  EXPECT_EQ(map["entries"][0]["level"], 1);
  EXPECT_GE(map["entries"][0]["stars"].get<int>(), 1) << "level 1 completed";
  EXPECT_EQ(map["entries"][1]["stars"], 0);
}

}  // namespace
