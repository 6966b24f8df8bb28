// Journeys a tester writes as input scripts, played by candy itself: what the player sees in
// the state dumps at the frames that matter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/RunCandy.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

struct Played {
  CandyRun run;
  std::vector<std::string> states;  // one JSON object per dumped frame, in frame order
};

// Plays `script` headless for `frames` frames and dumps the state at each frame of `dumpAt`.
Played Play(const std::string& name, const std::string& script, int frames, const std::string& dumpAt,
            const std::string& extra = "") {
  fs::path dir = FreshTempDir(name);
  std::ofstream(dir / "play.script") << script;
  Played played;
  played.run = RunCandy("--headless --seed 1 --frames " + std::to_string(frames) + " --script " +
                        (dir / "play.script").string() + " --dump-at " + dumpAt + " --dump " +
                        (dir / "s.jsonl").string() + " " + extra);
  std::ifstream in(dir / "s.jsonl");
  for (std::string line; std::getline(in, line);) played.states.push_back(line);
  return played;
}

bool Has(const std::string& state, const std::string& piece) { return state.find(piece) != std::string::npos; }

TEST(ScriptedPlay, ABackPressDuringTheShopsPlayWaitStillStartsTheRound) {
  // The shop's play button, then back 10 frames later: the menu shows, and the round the
  // player asked for still loads once the 1.4 s are over.
  Played played = Play("shoplock", "200 click Play\n210 click Level1\n220 click ShopPlay\n230 key escape\n", 400,
                       "240,400");
  ASSERT_EQ(played.run.status, 0) << played.run.out;
  ASSERT_EQ(played.states.size(), 2u);
  EXPECT_TRUE(Has(played.states[0], "\"panel\":\"Menu\"")) << played.states[0];
  EXPECT_TRUE(Has(played.states[1], "\"screen\":\"MainGame\"")) << played.states[1];
}

TEST(ScriptedPlay, InTheSecondAfterTimeOutNoButtonOfTheResultPanelCanBePressed) {
  // Level 1 runs out near frame 3905 on this seed; its result is judged a second later.
  Played played = Play("timeout", "", 4000, "3906,3920,3950,3962,4000", "--level 1");
  ASSERT_EQ(played.run.status, 0) << played.run.out;
  ASSERT_EQ(played.states.size(), 5u);
  int over = 0;
  for (size_t i = 0; i + 1 < played.states.size(); ++i) {
    const std::string& state = played.states[i];
    if (!Has(state, "\"isGameOver\":true")) continue;
    ++over;
    EXPECT_TRUE(Has(state, "\"buttons\":[]")) << state.substr(state.find("\"buttons\""), 60);
  }
  EXPECT_GE(over, 2) << "the time-out came later than this script expects";
  EXPECT_TRUE(Has(played.states.back(), "\"buttons\":[\"ReplayWenFailed\",\"Cancel\"]")) << played.states.back();
}

TEST(ScriptedPlay, TheMenusPlayButtonActsOnReleaseOnItAndAPressSlidOffIsCancelled) {
  // Play spans 110..370 x 430..540 on the canvas.
  Played played = Play("release",
                       "200 press 240 485\n230 release 240 700\n"  // slid off: nothing
                       "260 press 240 485\n300 release 250 490\n",  // held 40 frames, let go on it
                       310, "250,299,300");
  ASSERT_EQ(played.run.status, 0) << played.run.out;
  ASSERT_EQ(played.states.size(), 3u);
  EXPECT_TRUE(Has(played.states[0], "\"panel\":\"Menu\"")) << "the press slid off did nothing";
  EXPECT_TRUE(Has(played.states[1], "\"panel\":\"Menu\"")) << "held, not yet released";
  EXPECT_TRUE(Has(played.states[2], "\"panel\":\"Map\"")) << "released on it";
}

TEST(ScriptedPlay, AHeldButtonLooksPressedInThePicture) {
  fs::path dir = fs::temp_directory_path() / ("candy-test-pressed-" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto picture = [&dir](const std::string& name, const std::string& script) {
    std::ofstream(dir / (name + ".script")) << script;
    fs::path png = dir / (name + ".png");
    CandyRun run = RunCandy("--screenshot " + png.string() + " --frames 250 --seed 1 --script " +
                            (dir / (name + ".script")).string());
    EXPECT_EQ(run.status, 0) << run.out;
    std::ifstream in(png, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  std::string untouched = picture("untouched", "");
  std::string heldOnPlay = picture("held", "200 press 240 485\n");
  std::string heldBesideIt = picture("beside", "200 press 240 380\n");
  ASSERT_FALSE(untouched.empty());
  EXPECT_NE(heldOnPlay, untouched) << "the held button is drawn otherwise";
  EXPECT_EQ(heldBesideIt, untouched) << "a press off every button changes nothing";
}

}  // namespace
