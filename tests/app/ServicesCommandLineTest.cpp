// candy as a process, for the platform services: the leaderboard mode on the command line and a
// script's message reaching the menu screen's diagnostic reader by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/RunCandy.h"
#include "tests/support/StateJson.h"

namespace {

namespace fs = std::filesystem;

// Runs candy as a separate process and judges it from outside, by its exit status, its printed
// output and the JSON state it dumps. The tests that need a dump make a folder named after the
// process id, write an input script there, run a few frames with seed 1, then parse the dump and
// delete the folder. The exit status is asserted before the dump is read, so a failed run is
// reported with candy's own output and not as a parse error.
TEST(ServicesCommandLine, LeaderboardModeMustBeOneOfThree) {
  for (const char* mode : {"ready", "slow", "refuse"})
    EXPECT_EQ(RunCandy(std::string("--headless --frames 1 --leaderboard ") + mode).status, 0) << mode;
  // Exactly 2 is expected, not just any failure, and the message must name both the option and the
  // rejected value.
  CandyRun bad = RunCandy("--headless --frames 1 --leaderboard fast");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("bad value for --leaderboard: \"fast\""), std::string::npos) << bad.out;
}

TEST(ServicesCommandLine, ScriptMessageReachesTheDiagnosticReaderByName) {
  fs::path dir = fs::temp_directory_path() / ("candy-message-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The messages fall on frames 3 and 4 of a 5-frame run. The second names an object that does not
  // exist: the miss must be logged while the run still ends with status 0.
  std::ofstream(dir / "script") << "3 message Diagnostics LoadXMLData\n4 message Nobody LoadXMLData\n";
  CandyRun run = RunCandy("--headless --frames 5 --seed 1 --script " + (dir / "script").string() + " --dump " +
                        (dir / "state.json").string());
  ASSERT_EQ(run.status, 0) << run.out;
  StateJson state = ReadStates(dir / "state.json").at(0);
  fs::remove_all(dir);
  std::vector<std::string> log = state["log"];
  // Gives the index of the line's first occurrence, or log.size() when it is absent, so comparing
  // with the size tests for presence.
  auto logged = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
  // A missing Escape would fail here, as its index would be log.size(). A missing Space would
  // pass, which is why the next check is needed.
  EXPECT_LT(logged("Escape"), logged("Space")) << "the key-code names, in order";
  EXPECT_LT(logged("Space"), static_cast<long>(log.size()));
  EXPECT_LT(logged("message: no active object named Nobody"), static_cast<long>(log.size()));
  EXPECT_EQ(JsonText(state["services"]["readtxt"]), R"({"list":[[1,2,3],[4,5,6],[7,8,9]]})");
}

TEST(ServicesCommandLine, MainMenuButtonsSignInReportAndOpenTheChannel) {
  fs::path dir = fs::temp_directory_path() / ("candy-menu-services-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // After the 3 s loading panel: a press that starts the slow sign-in, one after it, the channel.
  std::ofstream(dir / "script") << "200 click Leaderboard\n300 click Leaderboard\n301 click VideoChannel\n";
  // Slow sign-in is what tells the two Leaderboard clicks apart, with 100 frames between them for
  // it to finish. The run goes to 302 frames so that the click at 301 still counts.
  CandyRun run = RunCandy("--headless --frames 302 --seed 1 --leaderboard slow --script " + (dir / "script").string() +
                        " --dump " + (dir / "state.json").string());
  ASSERT_EQ(run.status, 0) << run.out;
  StateJson state = ReadStates(dir / "state.json").at(0);
  fs::remove_all(dir);
  const StateJson& services = state["services"];
  // One report for two clicks: the first only starts the sign-in, the second finds the player
  // signed in and sends the score.
  EXPECT_EQ(JsonText(services["leaderboard"]), R"({"signedIn":true,"reports":[{"score":0,"board":"xxxxxxxxxxxxxx"}]})");
  EXPECT_EQ(JsonText(services["links"]), R"(["https://www.youtube.com/@candyharvestgame"])");
  std::vector<std::string> buttons = state["buttons"];
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Leaderboard"), buttons.end()) << "listed among the buttons";
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "VideoChannel"), buttons.end()) << "listed among the buttons";
}

TEST(ServicesCommandLine, DumpsAreValidJsonWhateverBytesTheInputsHold) {
  fs::path dir = fs::temp_directory_path() / ("candy-bytes-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // A name that is not UTF-8 reaches the log, and the log reaches the dump.
  std::ofstream(dir / "script") << "2 message Nob\xff\xc3 LoadXMLData\n";
  CandyRun run = RunCandy("--headless --frames 3 --seed 1 --script " + (dir / "script").string() + " --dump " +
                          (dir / "state.json").string());
  ASSERT_EQ(run.status, 0) << run.out;
  // Declared outside the assertion, whose statement has a scope of its own, so that the parsed
  // states can be used after it.
  std::vector<StateJson> states;
  ASSERT_NO_THROW(states = ReadStates(dir / "state.json"));
  fs::remove_all(dir);
  std::vector<std::string> log = states.at(0)["log"];
  // Each bad byte becomes one U+FFFD: 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte
  // sequence that the space after it does not continue.
  EXPECT_NE(std::find(log.begin(), log.end(), "message: no active object named Nob\uFFFD\uFFFD"), log.end());
}

}  // namespace
