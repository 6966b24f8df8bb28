// Golden replays: a seed and an input script run as a process, summarised in plain text and
// compared with the summary kept beside the script. A change of play shows up as a diff.
#include <gtest/gtest.h>

#include <cstdio>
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

// One line per state object: the figures a player would notice.
std::string Summary(const fs::path& dumpFile) {
  std::ifstream in(dumpFile);
  std::ostringstream summary;
  std::string line;
  while (std::getline(in, line)) {
    summary << "frame " << Field(line, "frame") << " score " << Field(line, "Score") << " pending "
            << Field(line, "pending") << " collected " << Field(line, "NumKeo1") << " time "
            << Field(line, "timeplay") << " rebuilds " << Field(line, "rebuilds") << " paused "
            << Field(line, "isPause") << " over " << Field(line, "isGameOver") << " result " << Field(line, "result")
            << "\n";
  }
  return summary.str();
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GoldenReplay, AWholeRoundOfLevelOnePlaysTheSameEveryTime) {
  fs::path golden = fs::path(CANDY_SOURCE_DIR) / "tests" / "golden";
  fs::path dump = fs::temp_directory_path() / ("candy-golden-" + std::to_string(getpid()) + ".jsonl");
  std::string command = std::string(CANDY_EXE) + " --headless --level 1 --seed 42 --frames 4400 --script " +
                        (golden / "level1_round.script").string() +
                        " --dump-at 300,900,1560,1620,2400,3600,4200,4400 --dump " + dump.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string actual = Summary(dump);
  fs::remove(dump);
  EXPECT_EQ(actual, Read(golden / "level1_round.summary"))
      << "If the change of play is intended, write this as tests/golden/level1_round.summary:\n" << actual;
}

}  // namespace
