// candy as a process, for the platform services: the leaderboard mode on the command line and a
// script's message reaching the menu screen's diagnostic reader by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/RunCandy.h"

namespace {

namespace fs = std::filesystem;

TEST(ServicesCommandLine, LeaderboardModeMustBeOneOfThree) {
  for (const char* mode : {"ready", "slow", "refuse"})
    EXPECT_EQ(RunCandy(std::string("--headless --frames 1 --leaderboard ") + mode).status, 0) << mode;
  CandyRun bad = RunCandy("--headless --frames 1 --leaderboard fast");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("bad value for --leaderboard: \"fast\""), std::string::npos) << bad.out;
}

TEST(ServicesCommandLine, ScriptMessageReachesTheDiagnosticReaderByName) {
  fs::path dir = fs::temp_directory_path() / ("candy-message-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script") << "3 message Diagnostics LoadXMLData\n4 message Nobody LoadXMLData\n";
  CandyRun run = RunCandy("--headless --frames 5 --seed 1 --script " + (dir / "script").string() + " --dump " +
                        (dir / "state.json").string());
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(dir / "state.json");
  std::stringstream state;
  state << in.rdbuf();
  fs::remove_all(dir);
  EXPECT_NE(state.str().find("\"Escape\",\"Space\""), std::string::npos) << "the key-code names, in order";
  EXPECT_NE(state.str().find("\"message: no active object named Nobody\""), std::string::npos);
  EXPECT_NE(state.str().find("\"readtxt\":{\"list\":[[1,2,3],[4,5,6],[7,8,9]]}"), std::string::npos) << state.str();
}

TEST(ServicesCommandLine, MainMenuButtonsSignInReportAndOpenTheChannel) {
  fs::path dir = fs::temp_directory_path() / ("candy-menu-services-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // After the 3 s loading panel: a press that starts the slow sign-in, one after it, the channel.
  std::ofstream(dir / "script") << "200 click Leaderboard\n300 click Leaderboard\n301 click VideoChannel\n";
  CandyRun run = RunCandy("--headless --frames 302 --seed 1 --leaderboard slow --script " + (dir / "script").string() +
                        " --dump " + (dir / "state.json").string());
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(dir / "state.json");
  std::stringstream state;
  state << in.rdbuf();
  fs::remove_all(dir);
  const std::string text = state.str();
  EXPECT_NE(text.find("\"leaderboard\":{\"signedIn\":true,\"reports\":[{\"score\":0,\"board\":\"xxxxxxxxxxxxxx\"}]}"),
            std::string::npos) << text;
  EXPECT_NE(text.find("\"links\":[\"https://www.youtube.com/@candyharvestgame\"]"), std::string::npos);
  EXPECT_NE(text.find("\"Leaderboard\",\"VideoChannel\""), std::string::npos) << "listed among the buttons";
}

}  // namespace
