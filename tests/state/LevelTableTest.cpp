// The level table fed damaged entries and damaged tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/TextResource.h"
#include "platform/store/Preferences.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"

namespace {

namespace fs = std::filesystem;

// Writes small level tables to a temporary file, loads them through the static LevelTable and
// checks which levels were kept, what was logged and what was thrown. Load rewrites the same file
// for every case, and results are read back from LevelTable::Levels() and platform::Log::Lines().
// Both are shared by the whole process, so GameStatics::Reset runs before and after each test, and
// tests that count log lines per case clear the log before each load.
class LevelTableTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStatics::Reset(); }
  void TearDown() override {
    fs::remove(file_);
    GameStatics::Reset();
  }
  void Load(const std::string& xml) {
    // The stream is a temporary destroyed at the semicolon, so the text is flushed and the file
    // closed before LevelTable::Load opens it. Opening it also drops the text of the case before.
    std::ofstream(file_) << xml;
    LevelTable::Load(file_);
  }
  // The process id keeps test processes that run at the same time from overwriting each other's
  // table.
  fs::path file_ = fs::temp_directory_path() / ("candy-levels-" + std::to_string(getpid()) + ".xml");
};

// Put in front of each bad entry, because a table without a usable level throws instead of
// logging. Its number 1 also serves the duplicate case.
const char* kGoodLevel = R"(<level number="1" mission="collection" time="60"><collect kind="Ngo" count="16"/></level>)";

TEST_F(LevelTableTest, ABadEntryIsLoggedWithItsNumberAndSkipped) {
  // Several bad times would come out as a valid 60 if read loosely: 4294967356 is 2^32 + 60 and
  // wraps to 60 in 32 bits, 60abc starts with 60, and 0x3c is 60 in hexadecimal. 3601 is one
  // second past the longest time allowed.
  struct Case {
    std::string level, problem;
  } cases[] = {
      {R"(<level number="5" mission="collection" time="60"><collect kind="Ngo" count="0"/></level>)", "positive count"},
      {R"(<level number="5" mission="collection" time="60"><collect kind="Ngo" count="-3"/></level>)", "positive count"},
      {R"(<level number="5" mission="collection" time="60"><collect kind="Ngo" count="many"/></level>)", "count \"many\" is not a whole number"},
      {R"(<level number="5" mission="collection" time="60"><collect kind="Ngo"/></level>)", "positive count"},
      {R"(<level number="5" mission="collection" time="60"><collect kind="Ngo" count="3"/><collect kind="Dau"/></level>)", "positive count"},
      {R"(<level number="5" mission="score" target="900" time="4294967356"/>)", "time \"4294967356\" is not a whole number"},
      {R"(<level number="5" mission="score" target="900" time="60abc"/>)", "time \"60abc\""},
      {R"(<level number="5" mission="score" target="900" time="0x3c"/>)", "time \"0x3c\""},
      {R"(<level number="5" mission="score" target=" 900" time="60"/>)", "target \" 900\""},
      {R"(<level number="5" mission="score" time="60"/>)", "without a positive target"},
      {R"(<level number="5x" mission="score" target="900" time="60"/>)", "number \"5x\""},
      // Beyond what a round can be: more than an hour, a target or a count no round reaches.
      {R"(<level number="5" mission="score" target="900" time="2147483647"/>)", "time 2147483647 is more than an hour"},
      {R"(<level number="5" mission="score" target="900" time="3601"/>)", "time 3601"},
      {R"(<level number="5" mission="score" target="315360001" time="60"/>)", "target 315360001 is more than a round can score"},
      {R"(<level number="5" mission="collection" time="60"><collect kind="Ngo" count="13608001"/></level>)", "count 13608001 is more than a round can collect"},
      // A second level of a number already read: the first one stays.
      {R"(<level number="1" mission="score" target="900" time="60"/>)", "skipped level 1: a second level 1"},
  };
  for (const Case& c : cases) {
    platform::Log::Clear();
    Load(std::string("<levels>") + kGoodLevel + c.level + "</levels>");
    ASSERT_EQ(LevelTable::Levels().size(), 1u) << c.level;
    EXPECT_EQ(LevelTable::Levels()[0].Level, 1);
    ASSERT_EQ(platform::Log::Lines().size(), 1u) << c.level;
    const std::string& line = platform::Log::Lines()[0];
    EXPECT_NE(line.find(file_.string() + ": skipped level "), std::string::npos) << line;
    // In the duplicate case both entries have number 1, so the number cannot show which was kept;
    // the mission can, as the second one is a score level.
    EXPECT_EQ(LevelTable::Levels()[0].MissionType, MISSIONTYPE::COLLECTION) << "the first level 1 is kept";
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
  }
}

TEST_F(LevelTableTest, ATableWithNoUsableLevelIsAMissingAssetNamingTheFile) {
  // An empty root, a wrong root element, a score level without a target, and XML that breaks off.
  // The third shows that a table whose entries are all skipped fails like an empty one.
  for (std::string xml : {std::string("<levels/>"), std::string("<table>") + kGoodLevel + "</table>",
                          std::string("<levels><level number=\"2\" time=\"60\" mission=\"score\"/></levels>"),
                          std::string("<levels><level")}) {
    try {
      Load(xml);
      ADD_FAILURE() << "accepted " << xml;
    } catch (const platform::AssetError& error) {
      EXPECT_NE(std::string(error.what()).find(file_.string()), std::string::npos) << error.what();
    }
  }
}

TEST_F(LevelTableTest, ATableBeyondFourMegabytesIsRefusedUnread) {
  // Good levels, then spaces: well-formed, and far more than any table of levels.
  std::ofstream(file_) << "<levels>" << kGoodLevel << std::string(platform::TextResource::kMaxBytes, ' ') << "</levels>";
  try {
    LevelTable::Load(file_);
    ADD_FAILURE() << "accepted a table of " << fs::file_size(file_) << " bytes";
  } catch (const platform::AssetError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot read level table " + file_.string() + ": " +
                                             std::to_string(fs::file_size(file_)) + " bytes, more than 4194304");
  }
}

TEST_F(LevelTableTest, StarScoresAreReadAndABadPairFallsBackToDefaultsKeepingTheLevel) {
  // One bad value discards the pair: with star2="many" the valid star3 of 8200 gives way to 7500
  // as well. Equal scores pass, since the rule is star2 <= star3.
  struct Case {
    std::string attributes;
    int32_t two, three;
    std::string logged;  // empty: nothing logged
  } cases[] = {
      {R"(star2="7430" star3="8200")", 7430, 8200, ""},
      {R"(star2="500" star3="500")", 500, 500, ""},
      {"", 6000, 7500, ""},  // 100 and 125 points a second of the 60
      {R"(star2="many" star3="8200")", 6000, 7500, "level 1: star2 \"many\" is not a whole number; default star scores used"},
      {R"(star2="9000" star3="8200")", 6000, 7500, "level 1: star scores need 0 < star2 <= star3"},
      {R"(star2="0" star3="8200")", 6000, 7500, "0 < star2"},
      {R"(star3="100")", 6000, 7500, "0 < star2"},  // below the default second star
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    platform::Log::Clear();
    Load(R"(<levels><level number="1" mission="collection" time="60" )" + c.attributes +
         R"(><collect kind="Ngo" count="16"/></level></levels>)");
    ASSERT_EQ(LevelTable::Levels().size(), 1u);
    EXPECT_EQ(LevelTable::Levels()[0].TwoStarScore, c.two);
    EXPECT_EQ(LevelTable::Levels()[0].ThreeStarScore, c.three);
    if (c.logged.empty()) {
      EXPECT_TRUE(platform::Log::Lines().empty());
    } else {
      ASSERT_EQ(platform::Log::Lines().size(), 1u);
      EXPECT_NE(platform::Log::Lines()[0].find(file_.string()), std::string::npos);
      EXPECT_NE(platform::Log::Lines()[0].find(c.logged), std::string::npos) << platform::Log::Lines()[0];
    }
  }
  // A score level's default stars lie above its target.
  Load(R"(<levels><level number="1" mission="score" target="9000" time="60"/></levels>)");
  // The expected scores are 1.25 and 1.5 times the target of 9000. The 6000 and 7500 that 60
  // seconds give a collection level would lie below this target, so completing the round would
  // already earn all three stars.
  EXPECT_EQ(LevelTable::Levels()[0].TwoStarScore, 11250);
  EXPECT_EQ(LevelTable::Levels()[0].ThreeStarScore, 13500);
}

TEST_F(LevelTableTest, StarsAreOneForCompletingAndOneForEachStarScoreReached) {
  LevelSettings level;
  level.Level = 4;
  level.TwoStarScore = 1000;
  level.ThreeStarScore = 2000;
  // The pairs 999 and 1000, 1999 and 2000 show that reaching a star score exactly is enough; 5000
  // without completion earns nothing.
  struct Case {
    bool completed;
    int32_t score, stars;
  } cases[] = {{false, 5000, 0}, {true, 0, 1}, {true, 999, 1}, {true, 1000, 2}, {true, 1999, 2}, {true, 2000, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(LevelTable::Stars(level, c.completed, c.score), c.stars) << c.completed << " " << c.score;
  // The map's stars come from the store: the completion mark and the high score.
  EXPECT_EQ(LevelTable::StoredStars(level), 0);
  platform::Preferences::SetInt("HIGH4", 1500);
  EXPECT_EQ(LevelTable::StoredStars(level), 0) << "a high score alone is no completion";
  // LEVEL4 is the completion mark and holds the level's own number. With it set, the 1500 saved
  // earlier counts: at least 1000 but below 2000, hence two stars.
  platform::Preferences::SetInt("LEVEL4", 4);
  EXPECT_EQ(LevelTable::StoredStars(level), 2);
  platform::Preferences::SetInt("HIGH4", 2400);
  EXPECT_EQ(LevelTable::StoredStars(level), 3);
}

TEST_F(LevelTableTest, TheGameTableHasFiftyPlayableLevels) {
  LevelTable::Load(fs::path(CANDY_SOURCE_DIR) / "assets" / "levels.xml");
  EXPECT_EQ(LevelTable::Levels().size(), 50u);
  // Skipped entries and rejected star scores each log a line, so an empty log means the shipped
  // table loaded without either.
  EXPECT_TRUE(platform::Log::Lines().empty());
}

}  // namespace
