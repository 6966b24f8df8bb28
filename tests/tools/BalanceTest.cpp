// The balance tool: the recorded difficulty table belongs to the level table in the repository,
// the bots pick what they say on fixture boards and tap only when the game takes the tap, and
// the same seeds give the same table however the rounds are shared out.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TestFiles.h"
#include "tools/balance/BalanceReport.h"
#include "tools/balance/BalanceRun.h"
#include "tools/balance/Bot.h"
#include "tools/balance/DifficultyPlot.h"
#include "tools/balance/LevelFingerprint.h"
#include "tools/balance/RoundPlayer.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLevelTable = fs::path(CANDY_SOURCE_DIR) / "assets" / "levels.xml";
const fs::path kRecordedTable = fs::path(CANDY_SOURCE_DIR) / "docs" / "difficulty.tsv";

// The process id in the name keeps test programs running side by side from overwriting each
// other's file. Within one process the same name is written over, and the caller removes the file.
fs::path WriteTemp(const std::string& name, const std::string& text) {
  fs::path file = fs::temp_directory_path() / ("candy_balance_" + std::to_string(getpid()) + "_" + name);
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before a caller reads it.
  std::ofstream(file) << text;
  return file;
}

// Each call replaces the shared level table, so the tests that use it belong to BalanceTest, whose
// TearDown loads the usual one again. The file can go right after Load, because the fingerprint is
// taken from the table in memory.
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
    // The reset empties the level table, so it has to come before the load; the other way round,
    // later tests would find no levels.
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
  // A missing file reads as empty text, which the assertion below reports by its path instead of
  // as a differing fingerprint.
  std::string recorded = ReadWholeFile(kRecordedTable);
  ASSERT_FALSE(recorded.empty()) << kRecordedTable << " is missing";
  EXPECT_EQ(BalanceReport::RecordedFingerprint(recorded), LevelFingerprint::Of(LevelTable::Levels()))
      << "assets/levels.xml changed since docs/difficulty.tsv was measured: run tools/balance again "
         "(README, \"Changing a level\") and commit the new table and plot";
  // Every level of the table was measured, not a part of it.
  std::set<int> measured;
  std::istringstream lines(recorded);
  // Rows of the table start with the level number, and stoi stops at the first character after it.
  // Other lines are passed over, and the set folds the rows of several bots for one level into one
  // entry.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) measured.insert(std::stoi(line));
  for (const LevelSettings& level : LevelTable::Levels()) EXPECT_TRUE(measured.count(level.Level)) << level.Level;
}

TEST_F(BalanceTest, FingerprintFollowsWhatThePlayerMeetsNotTheFileLayout) {
  const std::string base = kTinyTable;
  // Replaces the first occurrence of the text. It has to occur in the table: replace throws when
  // find comes back with npos, so a stale pattern fails the test instead of comparing two equal
  // tables.
  auto changed = [&base](const std::string& from, const std::string& to) {
    std::string xml = base;
    xml.replace(xml.find(from), from.size(), to);
    return xml;
  };
  const std::string original = FingerprintOf(base);
  EXPECT_EQ(original, FingerprintOf("<!-- two short levels -->\n" + changed("  <level", "<level")));
  // The closing tag in the pattern picks the second collect of level 2; the first is followed by
  // another collect.
  EXPECT_NE(original, FingerprintOf(changed("count=\"6\"/></level>", "count=\"7\"/></level>")));
  // With "/>" the pattern fits level 1 alone, since level 2 has children and its tag ends in ">".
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

// One choice on kFixture. An empty `needs` stands for a score level, and the expected size tells
// apart groups of one kind, such as the three T and the pair of T.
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
  // Compared as integers so that a failure prints numbers instead of the raw bytes of an enum
  // class.
  EXPECT_EQ(static_cast<int>(board.At(cell.row, cell.col).kind), static_cast<int>(c.expectedKind));
  for (const BoardView::Group& group : board.groups)
    if (std::find(group.cells.begin(), group.cells.end(), cell) != group.cells.end()) {
      EXPECT_EQ(group.cells.size(), c.expectedGroupSize);
    }
}

// Needing Tao, the mission bot passes over the larger five for the three. Ot has no group on the
// fixture, so needing it alone falls back to the largest one. The case name becomes part of the
// test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    FixtureBoard, BotChoice,
    ::testing::Values(BotCase{"GreedyTheLargestGroup", BotKind::Greedy, {KEOCOLLECTION::TAO}, KEOCOLLECTION::HANH, 5},
                      BotCase{"MissionTheNeededKind", BotKind::Mission, {KEOCOLLECTION::TAO}, KEOCOLLECTION::TAO, 3},
                      BotCase{"MissionEitherNeededKind", BotKind::Mission, {KEOCOLLECTION::OT, KEOCOLLECTION::HANH},
                              KEOCOLLECTION::HANH, 5},
                      BotCase{"MissionLargestWhenTheNeededKindHasNoGroup", BotKind::Mission, {KEOCOLLECTION::OT},
                              KEOCOLLECTION::HANH, 5},
                      BotCase{"MissionLargestOnAScoreLevel", BotKind::Mission, {}, KEOCOLLECTION::HANH, 5},
                      BotCase{"EngagedAsTheMissionBot", BotKind::Engaged, {KEOCOLLECTION::TAO}, KEOCOLLECTION::TAO, 3},
                      BotCase{"ExpertAsTheMissionBot", BotKind::Expert, {KEOCOLLECTION::TAO}, KEOCOLLECTION::TAO, 3}),
    [](const ::testing::TestParamInfo<BotCase>& info) { return info.param.name; });

TEST(BotChoiceRandom, TapsAnyPieceSinglesAndPairsIncluded) {
  BoardView board = BoardView::FromRows(kFixture);
  BotRandom random(9);
  std::set<size_t> groupSizes;
  std::set<std::pair<int, int>> cells;
  // 400 taps over 63 cells are about six a cell, so asking for more than 50 different cells leaves
  // ample room. The fixed seed makes the run repeatable.
  for (int i = 0; i < 400; ++i) {
    BoardCell cell = Bot::Choose(BotKind::Random, board, {}, random).value();
    cells.insert({cell.row, cell.col});
    for (const BoardView::Group& group : board.groups)
      if (std::find(group.cells.begin(), group.cells.end(), cell) != group.cells.end())
        groupSizes.insert(group.cells.size());
  }
  EXPECT_GT(cells.size(), 50u);  // of 63
  // These are the group sizes on the fixture: single pieces, the pair and the three of T, and the
  // five of H. A single piece is thus a group of its own in BoardView.
  EXPECT_EQ(groupSizes, (std::set<size_t>{1, 2, 3, 5}));
}

TEST(BotChoiceCasual, SensibleFourTimesInFiveOtherwiseAnyGroupTheGameEats) {
  BoardView board = BoardView::FromRows(kFixture);
  BotRandom random(11);
  std::map<std::pair<int, size_t>, int> picks;  // kind and group size
  constexpr int kTaps = 2000;
  for (int i = 0; i < kTaps; ++i) {
    // value() throws when the bot finds nothing to tap, which ends the test at once.
    BoardCell cell = Bot::Choose(BotKind::Casual, board, MissionNeeds{{KEOCOLLECTION::TAO}}, random).value();
    for (const BoardView::Group& group : board.groups)
      if (std::find(group.cells.begin(), group.cells.end(), cell) != group.cells.end())
        ++picks[{static_cast<int>(group.kind), group.cells.size()}];
  }
  // The needed apples (three) unless a fifth of the taps go to a random eatable group: apples
  // or onions (five), half each; never a pair or a single.
  ASSERT_EQ(picks.size(), 2u);
  // operator[] would add a zero entry for a pair never picked, so the number of entries is
  // asserted before these reads.
  const int apples = picks[{static_cast<int>(KEOCOLLECTION::TAO), 3}];
  const int onions = picks[{static_cast<int>(KEOCOLLECTION::HANH), 5}];
  // 2000 taps give 1600 sensible ones plus half of the other 400, so 1800 on apples and 200 on
  // onions, with 60 allowed either way.
  EXPECT_NEAR(apples, kTaps * 0.9, kTaps * 0.03);
  EXPECT_NEAR(onions, kTaps * 0.1, kTaps * 0.03);
}

TEST_F(BalanceTest, PeopleTapAtTheirOwnPaceAndOnlyPiecesTheyHaveSeenLand) {
  fs::path file = WriteTemp("tiny.xml", kTinyTable);
  LevelTable::Load(file);
  fs::remove(file);
  // A copy, because each setup holds a pointer to it: it has to outlive the rounds and must not
  // depend on what happens to the shared table while they are played.
  const LevelSettings level = *LevelTable::Find(1);
  std::map<BotKind, RoundOutcome> rounds;
  for (BotKind bot : {BotKind::Casual, BotKind::Engaged, BotKind::Expert, BotKind::Mission}) {
    RoundSetup setup = RoundPlayer::For(bot, 0.6, 0.25);
    setup.level = &level;
    setup.seed = 42;
    rounds[bot] = RoundPlayer::Play(setup);
    // Holds for the mission bot as well, which the tap counts below leave out: no tap may be spent
    // without eating a group.
    EXPECT_EQ(rounds[bot].groupsEaten, rounds[bot].taps) << Bot::Name(bot);
  }
  EXPECT_LT(rounds[BotKind::Casual].taps, rounds[BotKind::Engaged].taps);
  EXPECT_LT(rounds[BotKind::Engaged].taps, rounds[BotKind::Expert].taps);
  // The same player with no moment to see each landing taps more over a few rounds.
  int withReaction = 0, without = 0;
  // The taps are summed over four seeds, since a single board could favour either player by
  // chance.
  for (uint64_t seed : {42, 43, 44, 45}) {
    RoundSetup setup = RoundPlayer::For(BotKind::Engaged, 0.6, 0.25);
    setup.level = &level;
    setup.seed = seed;
    withReaction += RoundPlayer::Play(setup).taps;
    // Level, seed and the rest of the setup stay as they were, so a difference in taps comes from
    // the reaction time alone.
    setup.reactionSeconds = 0;
    without += RoundPlayer::Play(setup).taps;
  }
  EXPECT_LT(withReaction, without);
  // 300 points is a handful of groups: met early, and the second it was met is kept.
  const RoundOutcome& expert = rounds[BotKind::Expert];
  EXPECT_TRUE(expert.won);
  EXPECT_GT(expert.metSeconds, 0);
  // Dividing by 2.0 keeps the half exact for an odd number of seconds.
  EXPECT_LT(expert.metSeconds, level.TimePlay / 2.0);
}

TEST_F(BalanceTest, EveryTapComesWhenTheGameTakesItAndEatsTheGroupTheBotSaw) {
  fs::path file = WriteTemp("tiny.xml", kTinyTable);
  LevelTable::Load(file);
  fs::remove(file);
  // The collection level, so that the mission bot has kinds to look for and its choices can differ
  // from the greedy bot's.
  const LevelSettings level = *LevelTable::Find(2);
  for (BotKind bot : {BotKind::Greedy, BotKind::Mission}) {
    RoundSetup setup;
    setup.level = &level;
    setup.bot = bot;
    setup.seed = 42;
    setup.paceSeconds = 0;  // as fast as the game allows
    setup.jitter = 0;
    RoundOutcome outcome = RoundPlayer::Play(setup);
    // Without this lower bound a round with no taps would pass the next check as 0 equal to 0.
    EXPECT_GT(outcome.taps, 10) << Bot::Name(bot);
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
  // The worker count is the one thing that changes between calls. It is not part of the
  // RunDescription, so the header gives no difference of its own and the whole text can be
  // compared.
  auto tableOf = [&settings, &levels](int workers) {
    settings.workers = workers;
    RunDescription run{"tiny.xml", LevelFingerprint::Of(levels), settings.seeds, 0, "all", 0.6, 0.25};
    return BalanceReport::Tsv(run, BalanceReport::Summarise(BalanceRun::Run(levels, settings, {})));
  };
  std::string first = tableOf(1);
  // The repeat with one worker catches state left over from the run before; three workers then
  // show that neither the sharing out nor the order in which rounds finish reaches the table.
  EXPECT_EQ(first, tableOf(1));
  EXPECT_EQ(first, tableOf(3));
  // Two levels times six players, below the header; the rounds differ from seed to seed.
  std::vector<std::string> rows;
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) rows.push_back(line);
  EXPECT_EQ(rows.size(), 12u);
  // Two rounds of one level need different seeds, or the three rounds behind each row would be the
  // same round played again.
  EXPECT_NE(BalanceRun::RoundSeed(1, 0), BalanceRun::RoundSeed(1, 1));
}

TEST(BalanceStatistics, NearestRankPercentiles) {
  // Given in falling order, so Percentile cannot rely on its caller to sort. The rank is the
  // percentage of the count, rounded up: 50 of ten values is rank 5, the value 5.
  std::vector<int32_t> tens = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(BalanceReport::Percentile(tens, 10), 1);
  EXPECT_EQ(BalanceReport::Percentile(tens, 50), 5);
  EXPECT_EQ(BalanceReport::Percentile(tens, 90), 9);
  // 10 percent of one value is 0.1, rounded up to rank 1, so a single value answers for any
  // percentile above zero.
  EXPECT_EQ(BalanceReport::Percentile({7}, 10), 7);
  // No values give 0 instead of an access past the end; a level without wins needs that.
  EXPECT_EQ(BalanceReport::Percentile({}, 50), 0);
}

// With 100 rounds `won` reads directly as a win rate in percent. Fields not set here keep their
// defaults.
LevelBotSummary PlayerRow(int32_t level, const char* bot, int won, int32_t wonMedian, int32_t wonP75) {
  LevelBotSummary row;
  row.level = level;
  row.bot = bot;
  row.rounds = 100;
  row.won = won;
  row.wonScoreMedian = wonMedian;
  row.wonScoreP75 = wonP75;
  return row;
}

TEST(BalanceStars, LinesFromTheEngagedAndExpertWinsLoweredWhereCasualPlayersWinOften) {
  const std::vector<LevelBotSummary> rows = {
      // casual wins often: the second star at what a quarter of its wins reach
      PlayerRow(1, "casual", 90, 3500, 3934), PlayerRow(1, "engaged", 100, 6262, 6500),
      PlayerRow(1, "expert", 100, 8817, 9000),
      // casual wins seldom: the engaged median
      PlayerRow(2, "casual", 10, 5000, 7000), PlayerRow(2, "engaged", 50, 7004, 7300),
      PlayerRow(2, "expert", 95, 9996, 10400),
      // an expert scoring no more than the engaged player still asks more for the third star
      PlayerRow(3, "engaged", 50, 7000, 7300), PlayerRow(3, "expert", 95, 6990, 7100),
      // no line without an engaged win
      PlayerRow(4, "engaged", 0, 0, 0), PlayerRow(4, "expert", 95, 9000, 9400)};
  std::vector<StarLines> stars = BalanceReport::Stars(rows);
  // Level 4 is left out altogether, although its expert row has wins.
  ASSERT_EQ(stars.size(), 3u);
  // Scores are cut down to tens, not rounded: casual's 3934 becomes 3930 and the expert's 8817
  // becomes 8810. Without the lowering, the second star would come from the engaged median of
  // 6262.
  EXPECT_EQ((std::vector<int32_t>{stars[0].level, stars[0].star2, stars[0].star3}), (std::vector<int32_t>{1, 3930, 8810}));
  // Casual wins 10 of 100 rounds here, so its 7000 plays no part: the engaged median 7004 gives
  // 7000, and the expert's 9996 gives 9990.
  EXPECT_EQ((std::vector<int32_t>{stars[1].level, stars[1].star2, stars[1].star3}), (std::vector<int32_t>{2, 7000, 9990}));
  // The expert's 6990 lies below the second star, so the third is set one step of ten above it,
  // 7000 + 10. Level 3 has no casual row, and the engaged median stands.
  EXPECT_EQ((std::vector<int32_t>{stars[2].level, stars[2].star2, stars[2].star3}), (std::vector<int32_t>{3, 7000, 7010}));
}

TEST(BalanceStars, WritingSetsTheLevelsMeasuredAndLeavesTheRestOfTheFile) {
  // Levels 10 and 11 begin with the digit of level 1, so a search for the number that stopped too
  // early would change the wrong tag.
  const std::string xml =
      "<levels>\n<!-- level 1 -->\n"
      "  <level number=\"1\" mission=\"score\" target=\"300\" time=\"8\" star2=\"1\" star3=\"2\"/>\n"
      "  <level number=\"10\" mission=\"collection\" time=\"8\"><collect kind=\"Dau\" count=\"6\"/></level>\n"
      "  <level number=\"11\" mission=\"score\" target=\"9\" time=\"8\" star2=\"5\" star3=\"6\"/>\n</levels>\n";
  std::string text = xml, error;
  ASSERT_TRUE(BalanceReport::WriteStars(text, {{1, 400, 500}, {10, 700, 900}}, error)) << error;
  // The whole text is compared, so comment, indentation and attribute order must survive. Level 1
  // has its stars replaced, level 10 gains them at the end of its opening tag, and level 11 is not
  // in the list and keeps its own.
  EXPECT_EQ(text,
            "<levels>\n<!-- level 1 -->\n"
            "  <level number=\"1\" mission=\"score\" target=\"300\" time=\"8\" star2=\"400\" star3=\"500\"/>\n"
            "  <level number=\"10\" mission=\"collection\" time=\"8\" star2=\"700\" star3=\"900\"><collect kind=\"Dau\" "
            "count=\"6\"/></level>\n"
            "  <level number=\"11\" mission=\"score\" target=\"9\" time=\"8\" star2=\"5\" star3=\"6\"/>\n</levels>\n");
  text = xml;
  // Level 1 could be written, but 12 is not in the file. The call is all or nothing: it names the
  // level in `error` and leaves the text as it was.
  EXPECT_FALSE(BalanceReport::WriteStars(text, {{1, 400, 500}, {12, 1, 2}}, error));
  EXPECT_NE(error.find("12"), std::string::npos);
  EXPECT_EQ(text, xml);
}

TEST(BalancePlot, OneLinePerBotThroughItsWinRatesAndEveryFifthLevelShaded) {
  std::vector<LevelBotSummary> rows;
  for (int32_t level = 1; level <= 6; ++level) {
    for (const char* bot : {"greedy", "mission"}) {
      LevelBotSummary row;
      row.level = level;
      row.bot = bot;
      row.rounds = 4;
      // Out of four rounds greedy wins all; mission wins two, or one on level 5. The rates are
      // thus 100, 50 and 25 percent.
      row.won = row.bot == "greedy" ? 4 : level == 5 ? 1 : 2;
      rows.push_back(row);
    }
  }
  pugi::xml_document svg;
  // Parsing doubles as the check on escaping: a bare "<" or "&" from the subtitle would make the
  // document malformed.
  ASSERT_TRUE(svg.load_string(DifficultyPlot::Svg(rows, "4 rounds <fast> & few").c_str()));
  pugi::xml_node root = svg.child("svg");
  std::vector<std::string> lines;
  // Lines are taken in document order, so lines[0] is greedy and lines[1] mission, the order in
  // which the bots appear in the rows.
  for (pugi::xml_node line : root.children("polyline")) lines.push_back(line.attribute("points").as_string());
  ASSERT_EQ(lines.size(), 2u);
  // Points are "x,y" pairs parted by spaces. The index counts from 0, so level 5 is index 4.
  auto yOfPoint = [](const std::string& points, int index) {
    std::istringstream in(points);
    std::string point;
    for (int i = 0; i <= index; ++i) in >> point;
    return std::stod(point.substr(point.find(',') + 1));
  };
  // In SVG y grows downwards, so a higher win rate has the smaller y.
  const double top = yOfPoint(lines[0], 0), half = yOfPoint(lines[1], 0);
  EXPECT_LT(top, half) << "the greedy bot wins every round, the mission bot half";
  EXPECT_GT(yOfPoint(lines[1], 4), half) << "level 5: a quarter";
  // From 100 to 50 percent is the distance half - top, so the drop from 50 to 25 has to be half of
  // that. The tolerance allows for coordinates rounded when written.
  EXPECT_NEAR(yOfPoint(lines[1], 4) - half, (half - top) / 2, 0.2);
  int shaded = 0;
  // Each comparison adds 0 or 1. Of six levels only the fifth is a multiple of five, so one band
  // is expected.
  for (pugi::xml_node rect : root.children("rect")) shaded += std::string(rect.attribute("fill").as_string()) == "#fce8ec";
  EXPECT_EQ(shaded, 1);
  bool subtitle = false;
  // The plot may hold other texts, so one match is enough. The parser has turned the entities back
  // into characters, hence the comparison with the plain subtitle.
  for (pugi::xml_node text : root.children("text")) subtitle = subtitle || std::string(text.text().get()) == "4 rounds <fast> & few";
  EXPECT_TRUE(subtitle);
}

}  // namespace
