// Golden replays: a seed, an input script and maybe a board file run as a process, summarised in
// plain text and compared with the summary kept beside the script. A change of play shows up as
// a diff: scores, the clock, pauses, rebuilds, results, what reached the store and every sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Field(const std::string& json, const std::string& key) {
  std::smatch match;
  std::regex pattern("\"" + key + "\":(\"[^\"]*\"|[-0-9.]+|true|false|null)");
  return std::regex_search(json, match, pattern) ? match[1].str() : "?";
}

// The text between `"key":` and the bracket that closes it (the dump nests nothing in these).
std::string Section(const std::string& json, const std::string& key, char close) {
  size_t start = json.find("\"" + key + "\":");
  if (start == std::string::npos) return "";
  start += key.size() + 4;
  return json.substr(start, json.find(close, start) - start);
}

// "Gold=5 LEVEL1=1": every key of the store, in the dump's order.
std::string StoreKeys(const std::string& json) {
  std::string store = Section(json, "store", '}'), keys;
  std::regex entry("\"([^\"]+)\":(-?[0-9]+)");
  for (std::sregex_iterator it(store.begin(), store.end(), entry), end; it != end; ++it)
    keys += (keys.empty() ? "" : " ") + (*it)[1].str() + "=" + (*it)[2].str();
  return keys;
}

// "Play EAT x3, Play CLEAR": the sound calls since the previous state, repeats folded.
std::string SoundCalls(const std::string& json) {
  std::string sounds = Section(json, "sounds", ']'), text, last;
  int repeats = 0;
  auto flush = [&] {
    if (repeats == 0) return;
    text += (text.empty() ? "" : ", ") + last + (repeats > 1 ? " x" + std::to_string(repeats) : "");
  };
  std::regex call("\\{(?:\"clip\":\"([^\"]*)\",)?\"call\":\"([^\"]*)\"\\}");
  for (std::sregex_iterator it(sounds.begin(), sounds.end(), call), end; it != end; ++it) {
    std::string one = (*it)[2].str() + ((*it)[1].matched ? " " + (*it)[1].str() : "");
    if (one == last) {
      ++repeats;
      continue;
    }
    flush();
    last = one;
    repeats = 1;
  }
  flush();
  return text;
}

// Three lines per state object: the figures a player would notice, the store and the sounds.
std::string Summary(const fs::path& dumpFile) {
  std::ifstream in(dumpFile);
  std::ostringstream summary;
  std::string line;
  while (std::getline(in, line)) {
    summary << "frame " << Field(line, "frame") << " screen " << Field(line, "screen") << " score "
            << Field(line, "Score") << " pending " << Field(line, "pending") << " collected " << Field(line, "NumKeo1")
            << " time " << Field(line, "timeplay") << " rebuilds " << Field(line, "rebuilds") << " paused "
            << Field(line, "isPause") << " over " << Field(line, "isGameOver") << " result " << Field(line, "result")
            << "\n  store " << StoreKeys(line) << "\n  sounds " << SoundCalls(line) << "\n";
  }
  return summary.str();
}

// The game that plays them: this build's candy, or another build of the same game named by
// CANDY_GOLDEN_EXE (the browser build under Node), which must play them the same.
std::string GameCommand() {
  const char* other = std::getenv("CANDY_GOLDEN_EXE");
  return other && *other ? other : CANDY_EXE;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Replay {
  const char* name;  // tests/golden/NAME.script and NAME.summary
  const char* arguments;
  const char* dumpAt;
};

void PrintTo(const Replay& replay, std::ostream* out) { *out << replay.name; }

class GoldenReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(GoldenReplay, PlaysTheSameEveryTime) {
  const Replay& replay = GetParam();
  fs::path golden = fs::path(CANDY_SOURCE_DIR) / "tests" / "golden";
  fs::path dump = fs::temp_directory_path() / ("candy-golden-" + std::to_string(getpid()) + replay.name + ".jsonl");
  std::string arguments = std::regex_replace(replay.arguments, std::regex("GOLDEN/"), golden.string() + "/");
  std::string command = GameCommand() + " --headless " + arguments + " --script " +
                        (golden / (std::string(replay.name) + ".script")).string() + " --dump-at " + replay.dumpAt +
                        " --dump " + dump.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::string actual = Summary(dump);
  fs::remove(dump);
  std::string summaryFile = std::string(replay.name) + ".summary";
  EXPECT_EQ(actual, Read(golden / summaryFile))
      << "If the change of play is intended, write this as tests/golden/" << summaryFile << ":\n" << actual;
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, GoldenReplay,
    ::testing::Values(
        // A whole collection round with a tap every half second and a pause that shows.
        Replay{"level1_round", "--level 1 --seed 42 --frames 4400", "300,900,1530,1560,1620,2400,3600,4200,4400"},
        // A board with one corner-connected group: eaten, no move left, swept and rebuilt.
        Replay{"rebuild", "--level 2 --seed 4 --frames 900 --board GOLDEN/rebuild.board", "399,409,412,427,428,900"},
        // A whole score mission, from the round to the result and back to the map. Its result
        // follows level 3's target in the level table: retuning that target changes this summary.
        Replay{"level3_score", "--level 3 --seed 11 --frames 4700", "300,1200,2400,3600,4150,4300,4700"}),
    [](const ::testing::TestParamInfo<Replay>& info) { return info.param.name; });

// The journey's figures: where the player is, what the menu shows, what the round did.
std::string JourneySummary(const fs::path& dumpFile) {
  std::ifstream in(dumpFile);
  std::ostringstream summary;
  std::string line;
  auto after = [&line](const std::string& anchor, const std::string& key) {
    size_t at = line.find(anchor);
    return at == std::string::npos ? std::string("-") : Field(line.substr(at), key);
  };
  while (std::getline(in, line)) {
    summary << "frame " << Field(line, "frame") << " screen " << Field(line, "screen") << " panel "
            << Field(line, "panel") << " scroll " << Field(line, "scroll") << " gold " << Field(line, "Gold")
            << " level2 locked " << after("\"name\":\"Level2\"", "locked") << " x2 "
            << after("\"name\":\"BuyX2\"", "available") << " time10 "
            << after("\"name\":\"BuyTime10\"", "available") << " time25 info "
            << after("\"name\":\"BuyTime25\"", "info") << " X2 " << Field(line, "X2") << " TimePlus "
            << Field(line, "TimePlus") << " score " << Field(line, "Score") << " time " << Field(line, "timeplay")
            << " result " << Field(line, "result") << "\n";
  }
  return summary.str();
}

TEST(GoldenJourney, AFirstRunFromTheLoadingPanelThroughARoundBackToTheMap) {
  fs::path golden = fs::path(CANDY_SOURCE_DIR) / "tests" / "golden";
  fs::path dump = fs::temp_directory_path() / ("candy-journey-" + std::to_string(getpid()) + ".jsonl");
  std::string command = GameCommand() + " --headless --seed 42 --frames 5600 --script " +
                        (golden / "journey.script").string() +
                        " --dump-at 120,181,230,250,290,310,330,350,460,3000,5160,5201,5215,5600 --dump " +
                        dump.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string actual = JourneySummary(dump);
  fs::remove(dump);
  EXPECT_EQ(actual, Read(golden / "journey.summary"))
      << "If the change of play is intended, write this as tests/golden/journey.summary:\n" << actual;
}

}  // namespace
