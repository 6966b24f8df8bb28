// The balance tool: the recorded difficulty table belongs to the level table in the repository,
// the bots pick what they say on fixture boards and tap only when the game takes the tap, and
// the same seeds give the same table however the rounds are shared out.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"
#include "tests/support/GameFixture.h"
#include "tools/balance/BalanceReport.h"
#include "tools/balance/BalanceRun.h"
#include "tools/balance/Bot.h"
#include "tools/balance/DifficultyPlot.h"
#include "tools/balance/LevelFingerprint.h"
#include "tools/balance/RoundPlayer.h"

namespace {

namespace fs = std::filesystem;

// Checks the balance tool at each stage: the fingerprint that ties the recorded difficulty table
// to the level table, the bots' choices on a fixed board, rounds played to the end, and the
// percentiles and plot made from results. Levels reach the tool through the static LevelTable, so
// tests with their own table write a temporary file, load it and delete it at once. Rounds then
// pass from BalanceRun to BalanceReport, while the plot test feeds hand-made summaries to
// DifficultyPlot.
const fs::path kLevelTable = fs::path(CANDY_SOURCE_DIR) / "assets" / "levels.xml";
const fs::path kRecordedTable = fs::path(CANDY_SOURCE_DIR) / "docs" / "difficulty.tsv";

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path WriteTemp(const std::string& name, const std::string& text) {
  fs::path file = fs::temp_directory_path() / ("candy_balance_" + std::to_string(getpid()) + "_" + name);
  std::ofstream(file) << text;
  return file;
}

// Replaces whatever table was loaded before. The file can be deleted before the fingerprint is
// taken, because the levels are in memory by then.
std::string FingerprintOf(const std::string& xml) {
  fs::path file = WriteTemp("levels.xml", xml);
  LevelTable::Load(file);
  fs::remove(file);
  return LevelFingerprint::Of(LevelTable::Levels());
}

// Loads a level table and leaves the game's statics and its own table as other tests expect.
class BalanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStatics::Reset();
    platform::Assets::SetFolder(CANDY_BUILD_DIR "/assets");
  }
  void TearDown() override {
    GameStatics::Reset();
    LevelTable::Load(TestLevelTable());
  }
};

// Two short rounds: a score level and a two-kind collection level.
constexpr const char* kTinyTable = R"(<levels>
  <level number="1" mission="score" target="300" time="8"/>
  <level number="2" mission="collection" time="8"><collect kind="Dau" count="6"/><collect kind="Ot" count="6"/></level>
</levels>)";

TEST_F(BalanceTest, RecordedDifficultyWasMeasuredOnTheLevelTableInTheRepository) {
  LevelTable::Load(kLevelTable);
  std::string recorded = ReadText(kRecordedTable);
  ASSERT_FALSE(recorded.empty()) << kRecordedTable << " is missing";
  EXPECT_EQ(BalanceReport::RecordedFingerprint(recorded), LevelFingerprint::Of(LevelTable::Levels()))
      << "assets/levels.xml changed since docs/difficulty.tsv was measured: run tools/balance again "
         "(README, \"Changing a level\") and commit the new table and plot";
  // Every level of the table was measured, not a part of it.
  std::set<int> measured;
  std::istringstream lines(recorded);
  // Rows that hold results start with the level number, so a leading digit tells them from header
  // lines. The set merges the rows that different bots have for the same level.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) measured.insert(std::stoi(line));
  for (const LevelSettings& level : LevelTable::Levels()) EXPECT_TRUE(measured.count(level.Level)) << level.Level;
}

TEST_F(BalanceTest, FingerprintFollowsWhatThePlayerMeetsNotTheFileLayout) {
  const std::string base = kTinyTable;
  // Replaces the first match only. A pattern that is not in the table makes replace throw
  // std::out_of_range, so an outdated pattern fails the test instead of comparing the table with
  // itself.
  auto changed = [&base](const std::string& from, const std::string& to) {
    std::string xml = base;
    xml.replace(xml.find(from), from.size(), to);
    return xml;
  };
  const std::string original = FingerprintOf(base);
  EXPECT_EQ(original, FingerprintOf("<!-- two short levels -->\n" + changed("  <level", "<level")));
  // The closing level tag is part of the pattern so that it matches the Ot entry; count="6" alone
  // would hit the Dau entry first.
  EXPECT_NE(original, FingerprintOf(changed("count=\"6\"/></level>", "count=\"7\"/></level>")));
  EXPECT_NE(original, FingerprintOf(changed("time=\"8\"/>", "time=\"9\"/>")));
  EXPECT_NE(original, FingerprintOf(changed("target=\"300\"", "target=\"310\"")));
  EXPECT_NE(original, FingerprintOf(changed("kind=\"Dau\"", "kind=\"Tao\"")));
}

// A bot on a fixture board (rows from the top) over a tiling of D U / O N that has no two
// like neighbours: H holds a group of five, T a group of three and a pair elsewhere.
const std::vector<std::string> kFixture = {
    "TTDUDUD",  //
    "ONONONO",  //
    "DUDUDUD",  //
    "ONONTTT",  //
    "DUDUDUD",  //
    "ONONONO",  //
    "HUDUDUD",  //
    "HHONONO",  //
    "HHDUDUD",  //
};

// An empty `needs` stands for a score level, where no kind is asked for.
struct BotCase {
  const char* name;
  BotKind bot;
  std::vector<KEOCOLLECTION> needs;
  KEOCOLLECTION expectedKind;
  size_t expectedGroupSize;
};

class BotChoice : public ::testing::TestWithParam<BotCase> {};

TEST_P(BotChoice, TapsTheGroupItSays) {
  const BotCase& c = GetParam();
  BoardView board = BoardView::FromRows(kFixture);
  BotRandom random(5);
  std::optional<BoardCell> choice = Bot::Choose(c.bot, board, MissionNeeds{c.needs}, random);
  ASSERT_TRUE(choice);
  BoardCell cell = *choice;
  EXPECT_EQ(static_cast<int>(board.At(cell.row, cell.col).kind), static_cast<int>(c.expectedKind));
  // The kind alone does not settle the choice: T has both a pair and a group of three on this
  // board, so the size of the group that holds the tapped cell is compared too.
  for (const BoardView::Group& group : board.groups)
    if (std::find(group.cells.begin(), group.cells.end(), cell) != group.cells.end()) {
      EXPECT_EQ(group.cells.size(), c.expectedGroupSize);
    }
}

// All cases share the board and differ in bot and needs. With only OT needed, the O pieces all
// stand alone, so the mission bot falls back to the five H. The names become test names and must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    FixtureBoard, BotChoice,
    ::testing::Values(BotCase{"GreedyTheLargestGroup", BotKind::Greedy, {KEOCOLLECTION::TAO}, KEOCOLLECTION::HANH, 5},
                      BotCase{"MissionTheNeededKind", BotKind::Mission, {KEOCOLLECTION::TAO}, KEOCOLLECTION::TAO, 3},
                      BotCase{"MissionEitherNeededKind", BotKind::Mission, {KEOCOLLECTION::OT, KEOCOLLECTION::HANH},
                              KEOCOLLECTION::HANH, 5},
                      BotCase{"MissionLargestWhenTheNeededKindHasNoGroup", BotKind::Mission, {KEOCOLLECTION::OT},
                              KEOCOLLECTION::HANH, 5},
                      BotCase{"MissionLargestOnAScoreLevel", BotKind::Mission, {}, KEOCOLLECTION::HANH, 5}),
    [](const ::testing::TestParamInfo<BotCase>& info) { return info.param.name; });

TEST(BotChoiceRandom, TapsAnyPieceSinglesAndPairsIncluded) {
  BoardView board = BoardView::FromRows(kFixture);
  BotRandom random(9);
  std::set<size_t> groupSizes;
  std::set<std::pair<int, int>> cells;
  for (int i = 0; i < 400; ++i) {
    BoardCell cell = Bot::Choose(BotKind::Random, board, {}, random).value();
    cells.insert({cell.row, cell.col});
    for (const BoardView::Group& group : board.groups)
      if (std::find(group.cells.begin(), group.cells.end(), cell) != group.cells.end())
        groupSizes.insert(group.cells.size());
  }
  // With even draws a given cell is missed 400 times with a chance of (62/63)^400, about 0.17 %,
  // so 50 leaves wide room.
  EXPECT_GT(cells.size(), 50u);  // of 63
  // Sizes 2, 3 and 5 are the T pair, the T group and the H group; 1 is the tiling around them.
  EXPECT_EQ(groupSizes, (std::set<size_t>{1, 2, 3, 5}));
}

TEST_F(BalanceTest, EveryTapComesWhenTheGameTakesItAndEatsTheGroupTheBotSaw) {
  fs::path file = WriteTemp("tiny.xml", kTinyTable);
  LevelTable::Load(file);
  fs::remove(file);
  // A copy, so that the pointer in the setup does not depend on the table staying loaded.
  const LevelSettings level = *LevelTable::Find(2);
  for (BotKind bot : {BotKind::Greedy, BotKind::Mission}) {
    RoundSetup setup;
    setup.level = &level;
    setup.bot = bot;
    setup.seed = 42;
    setup.paceSeconds = 0;  // as fast as the game allows
    setup.jitter = 0;
    RoundOutcome outcome = RoundPlayer::Play(setup);
    // Keeps the next check from passing on a round with no taps, where 0 would equal 0.
    EXPECT_GT(outcome.taps, 10) << Bot::Name(bot);
    // A tap the game refused, or one that ate nothing, would leave this count below the taps.
    EXPECT_EQ(outcome.groupsEaten, outcome.taps) << Bot::Name(bot);
  }
}

TEST_F(BalanceTest, TinyRunGivesTheSameTableFromTheSameSeedsInOneProcessOrMany) {
  fs::path file = WriteTemp("tiny.xml", kTinyTable);
  LevelTable::Load(file);
  fs::remove(file);
  const std::vector<LevelSettings> levels = LevelTable::Levels();
  BalanceSettings settings;
  settings.levels = {1, 2};
  settings.seeds = 3;
  // Only the worker count changes between calls, and it is not part of the run description, so the
  // tables can be compared as whole texts.
  auto tableOf = [&settings, &levels](int workers) {
    settings.workers = workers;
    RunDescription run{"tiny.xml", LevelFingerprint::Of(levels), settings.seeds, 0, "all", 0.6, 0.25};
    return BalanceReport::Tsv(run, BalanceReport::Summarise(BalanceRun::Run(levels, settings, {})));
  };
  std::string first = tableOf(1);
  // The repeat with one worker would show state leaking from one run into the next; the run with
  // three would show results that depend on how rounds are shared out.
  EXPECT_EQ(first, tableOf(1));
  EXPECT_EQ(first, tableOf(3));
  // Two levels times three bots, below the header; the rounds differ from seed to seed.
  std::vector<std::string> rows;
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) rows.push_back(line);
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_NE(BalanceRun::RoundSeed(1, 0), BalanceRun::RoundSeed(1, 1));
}

// The rank is p * n / 100 rounded up, counted from 1 in ascending order: for ten values, 50 gives
// the 5th, which is 5, where interpolation would give 5.5. The input runs downwards to show that
// order does not matter, and an empty list gives 0.
TEST(BalanceStatistics, NearestRankPercentiles) {
  std::vector<int32_t> tens = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(BalanceReport::Percentile(tens, 10), 1);
  EXPECT_EQ(BalanceReport::Percentile(tens, 50), 5);
  EXPECT_EQ(BalanceReport::Percentile(tens, 90), 9);
  EXPECT_EQ(BalanceReport::Percentile({7}, 10), 7);
  EXPECT_EQ(BalanceReport::Percentile({}, 50), 0);
}

TEST(BalancePlot, OneLinePerBotThroughItsWinRatesAndEveryFifthLevelShaded) {
  std::vector<LevelBotSummary> rows;
  for (int32_t level = 1; level <= 6; ++level) {
    for (const char* bot : {"greedy", "mission"}) {
      LevelBotSummary row;
      row.level = level;
      row.bot = bot;
      row.rounds = 4;
      // Greedy wins 4 of 4 everywhere; mission wins 2 of 4, but 1 of 4 on level 5.
      row.won = row.bot == "greedy" ? 4 : level == 5 ? 1 : 2;
      rows.push_back(row);
    }
  }
  pugi::xml_document svg;
  // Parsing succeeds only if the angle brackets and ampersand of the subtitle were escaped; the
  // last check reads them back unescaped.
  ASSERT_TRUE(svg.load_string(DifficultyPlot::Svg(rows, "4 rounds <fast> & few").c_str()));
  pugi::xml_node root = svg.child("svg");
  std::vector<std::string> lines;
  for (pugi::xml_node line : root.children("polyline")) lines.push_back(line.attribute("points").as_string());
  ASSERT_EQ(lines.size(), 2u);
  // Points are "x,y" pairs split by spaces, so the y of a point is what follows its comma.
  auto yOfPoint = [](const std::string& points, int index) {
    std::istringstream in(points);
    std::string point;
    for (int i = 0; i <= index; ++i) in >> point;
    return std::stod(point.substr(point.find(',') + 1));
  };
  const double top = yOfPoint(lines[0], 0), half = yOfPoint(lines[1], 0);
  // SVG y grows downwards, so a higher win rate has the smaller y.
  EXPECT_LT(top, half) << "the greedy bot wins every round, the mission bot half";
  EXPECT_GT(yOfPoint(lines[1], 4), half) << "level 5: a quarter";
  // From 100 % to 50 % is twice the way from 50 % to 25 %, so the second drop is half the first,
  // with 0.2 left for rounded coordinates.
  EXPECT_NEAR(yOfPoint(lines[1], 4) - half, (half - top) / 2, 0.2);
  int shaded = 0;
  for (pugi::xml_node rect : root.children("rect")) shaded += std::string(rect.attribute("fill").as_string()) == "#fce8ec";
  // Of levels 1 to 6 only level 5 is a multiple of five, hence one band.
  EXPECT_EQ(shaded, 1);
  bool subtitle = false;
  for (pugi::xml_node text : root.children("text")) subtitle = subtitle || std::string(text.text().get()) == "4 rounds <fast> & few";
  EXPECT_TRUE(subtitle);
}

}  // namespace
