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

#include "tests/support/StateJson.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// "Gold=5 LEVEL1=1": every key of the store, in the dump's order.
std::string StoreKeys(const StateJson& state) {
  std::string keys;
  for (const auto& [key, value] : state.at("store").items())
    keys += (keys.empty() ? "" : " ") + key + "=" + JsonText(value);
  return keys;
}

// "Play EAT x3, Play CLEAR": the sound calls since the previous state, repeats folded.
std::string SoundCalls(const StateJson& state) {
  std::string text, last;
  int repeats = 0;
  auto flush = [&] {
    if (repeats == 0) return;
    text += (text.empty() ? "" : ", ") + last + (repeats > 1 ? " x" + std::to_string(repeats) : "");
  };
  for (const StateJson& call : state.at("sounds")) {
    std::string one = call.at("call").get<std::string>() + (call.contains("clip") ? " " + call.at("clip").get<std::string>() : "");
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
  std::ostringstream summary;
  for (const StateJson& state : ReadStates(dumpFile)) {
    summary << "frame " << Token(state, "/frame") << " screen " << Token(state, "/screen") << " score "
            << Token(state, "/GameData/Score") << " pending " << Token(state, "/round/pending") << " collected "
            << Token(state, "/round/NumKeo1") << " time " << Token(state, "/round/timeplay") << " rebuilds "
            << Token(state, "/round/rebuilds") << " paused " << Token(state, "/round/isPause") << " over "
            << Token(state, "/round/isGameOver") << " result " << Token(state, "/round/result") << "\n  store "
            << StoreKeys(state) << "\n  sounds " << SoundCalls(state) << "\n";
  }
  return summary.str();
}

// The game that plays them: this build's candy, or another build of the same game named by
// CANDY_GOLDEN_EXE (the browser build under Node), which must play them the same.
std::string GameCommand() {
  const char* other = std::getenv("CANDY_GOLDEN_EXE");
  return other && *other ? other : CANDY_EXE;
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
  EXPECT_EQ(actual, ReadWholeFile(golden / summaryFile))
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
  std::ostringstream summary;
  for (const StateJson& state : ReadStates(dumpFile)) {
    // A field of the named map entry or shop item; "-" off the menu screen.
    auto of = [&state](const char* list, const std::string& name, const char* key) {
      const StateJson& menu = state.at("menu");
      StateJson item = menu.is_object() && menu.contains(list) ? Named(menu.at(list), name) : StateJson();
      return item.is_object() && item.contains(key) ? JsonText(item.at(key)) : std::string("-");
    };
    summary << "frame " << Token(state, "/frame") << " screen " << Token(state, "/screen") << " panel "
            << Token(state, "/menu/panel") << " scroll " << Token(state, "/menu/scroll") << " gold "
            << Token(state, "/GameData/Gold") << " level2 locked " << of("entries", "Level2", "locked") << " x2 "
            << of("shop", "BuyX2", "available") << " time10 " << of("shop", "BuyTime10", "available")
            << " time25 info " << of("shop", "BuyTime25", "info") << " X2 " << Token(state, "/GameData/X2")
            << " TimePlus " << Token(state, "/GameData/TimePlus") << " score " << Token(state, "/GameData/Score")
            << " time " << Token(state, "/round/timeplay") << " result " << Token(state, "/round/result") << "\n";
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
  EXPECT_EQ(actual, ReadWholeFile(golden / "journey.summary"))
      << "If the change of play is intended, write this as tests/golden/journey.summary:\n" << actual;
}

}  // namespace
