// The level table fed damaged entries and damaged tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/TextResource.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"

namespace {

namespace fs = std::filesystem;

class LevelTableTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStatics::Reset(); }
  void TearDown() override {
    fs::remove(file_);
    GameStatics::Reset();
  }
  void Load(const std::string& xml) {
    std::ofstream(file_) << xml;
    LevelTable::Load(file_);
  }
  fs::path file_ = fs::temp_directory_path() / ("candy-levels-" + std::to_string(getpid()) + ".xml");
};

const char* kGoodLevel = R"(<level number="1" mission="collection" time="60"><collect kind="Ngo" count="16"/></level>)";

TEST_F(LevelTableTest, ABadEntryIsLoggedWithItsNumberAndSkipped) {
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
    EXPECT_EQ(LevelTable::Levels()[0].MissionType, MISSIONTYPE::COLLECTION) << "the first level 1 is kept";
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
  }
}

TEST_F(LevelTableTest, ATableWithNoUsableLevelIsAMissingAssetNamingTheFile) {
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

TEST_F(LevelTableTest, TheGameTableHasFiftyPlayableLevels) {
  LevelTable::Load(fs::path(CANDY_SOURCE_DIR) / "assets" / "levels.xml");
  EXPECT_EQ(LevelTable::Levels().size(), 50u);
  EXPECT_TRUE(platform::Log::Lines().empty());
}

}  // namespace
