// Round records: the reader refuses what no round can be, saying what and where; a record
// made while a round is played replays to its result, again and again in one process, and a
// record changed afterwards is caught.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/RoundRecorder.h"
#include "app/RoundReplay.h"
#include "app/files/RoundRecord.h"
#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/services/AdvertSdk.h"
#include "platform/world/Camera.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"

namespace {

namespace fs = std::filesystem;

const char* kGood =
    R"({"format":"candy-round/1","level":2,"seed":4294967295,"boosts":{"x2":true,"time":25},"quickStart":false,)"
    R"("steps":300,"inputs":[[10,"press",100.25,-20.5],[10,"release",100.25,-20.5],[12,"move",1.5,2],[40,"back"]],)"
    R"("clock":[[1,86399],[50,0]],"result":{"score":120,"counts":[3,4],"completed":false}})";

// kGood with `from` replaced by `to`.
std::string With(const std::string& from, const std::string& to) {
  std::string text = kGood;
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(RoundRecordReader, ReadsBackWhatItWrites) {
  RoundRecord record;
  std::string error;
  ASSERT_TRUE(RoundRecord::Parse(kGood, record, error)) << error;
  EXPECT_EQ(record.seed, 4294967295u);
  EXPECT_TRUE(record.x2);
  EXPECT_EQ(record.timeBoost, 25);
  ASSERT_EQ(record.inputs.size(), 4u);
  EXPECT_EQ(record.inputs[1].kind, RoundInput::Kind::Release);
  EXPECT_EQ(record.inputs[0].y, -20.5f);
  EXPECT_EQ(record.result.counts, (std::vector<int32_t>{3, 4}));
  // A float's text reads back as the same float: the replay presses the very pixel.
  record.inputs[2].x = 212.53125f + 1e-5f;
  RoundRecord again;
  ASSERT_TRUE(RoundRecord::Parse(record.ToJson(), again, error)) << error;
  EXPECT_EQ(again.inputs[2].x, record.inputs[2].x);
  EXPECT_EQ(again.ToJson(), record.ToJson());
}

TEST(RoundRecordReader, RefusesWhatNoRoundCanBeSayingWhatAndWhere) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"{\"format\": ", "not JSON"},
      {"[1, 2]", "record: not a JSON object"},
      {With("candy-round/1", "candy-round/2"), "format: not \"candy-round/1\""},
      {With("\"level\":2,", ""), "record: no \"level\""},
      {With("\"level\":2", "\"level\":0"), "level: 0 is outside 1..1000"},
      {With("\"level\":2", "\"level\":\"2\""), "level: not a whole number"},
      {With("4294967295", "4294967296"), "seed: 4294967296 is outside 0..4294967295"},
      {With("\"seed\":4294967295", "\"seed\":-1"), "seed: -1 is outside"},
      {With("\"time\":25", "\"time\":7"), "boosts.time: 7 is not 0, 10 or 25"},
      {With("\"x2\":true", "\"x2\":1"), "boosts.x2: not true or false"},
      {With("\"steps\":300", "\"steps\":0"), "steps: 0 is outside 1..432000"},
      {With("[40,\"back\"]", "[9,\"back\"]"), "inputs[3]: step 9 comes after step 12"},
      {With("[40,\"back\"]", "[301,\"back\"]"), "inputs[3][0]: 301 is outside 1..300"},
      {With("[40,\"back\"]", "[40,\"tap\"]"), "inputs[3][1]: not press, release, move or back"},
      {With("[12,\"move\",1.5,2]", "[12,\"move\",1.5]"), "inputs[2]: move takes 4 values"},
      {With("[12,\"move\",1.5,2]", "[12,\"move\",1.5,2e9]"), "inputs[2][3]: more than 100000 pixels off the canvas"},
      {With("[[1,86399],", "[[2,86399],"), "clock[0]: the first reading is not at step 1"},
      {With("[50,0]", "[1,0]"), "clock[1]: step 1 does not come after step 1"},
      {With("[50,0]", "[50,86400]"), "clock[1][1]: 86400 is outside 0..86399"},
      {With("\"clock\":[[1,86399],[50,0]]", "\"clock\":[]"), "clock: no reading at step 1"},
      {With("\"counts\":[3,4]", "\"counts\":[3,4,5]"), "result.counts: more than 2 entries"},
      {With("\"score\":120", "\"score\":-5"), "result.score: -5 is outside"},
      {With(",\"completed\":false", ""), "result: no \"completed\""},
  };
  for (const Case& c : cases) {
    RoundRecord record;
    std::string error;
    EXPECT_FALSE(RoundRecord::Parse(c.text, record, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got \"" << error << "\" for " << c.text;
  }
}

TEST(RoundRecordReader, ALargeFileIsRefusedUnreadAndAMissingOneNamed) {
  fs::path file = fs::temp_directory_path() / ("candy-record-test-" + std::to_string(::getpid()) + ".json");
  {
    std::ofstream out(file);
    out << std::string(RoundRecord::kMaxBytes + 1, ' ');
  }
  RoundRecord record;
  std::string error;
  EXPECT_FALSE(RoundRecord::Load(file, record, error));
  EXPECT_NE(error.find("larger than 4 MB, not read"), std::string::npos) << error;
  fs::remove(file);
  EXPECT_FALSE(RoundRecord::Load(file, record, error));
  EXPECT_EQ(error, "round record " + file.string() + ": no such file");
}

// A round of the shipped level 1 on the headless device, a tap on a piece every 20 frames,
// with the recorder in the input's path as in the game: its record.
RoundRecord PlayAndRecord() {
  GameStatics::Reset();
  platform::Assets::SetFolder(CANDY_BUILD_DIR "/assets");
  LevelTable::Load(platform::Assets::DataFile("levels.xml"));
  platform::ScriptedInput input;
  platform::FixedClock clock(platform::kSixtiethOfASecond, {23, 59, 30});  // the day turns mid-round
  platform::RecordingAudio audio(false);
  RoundRecord made;
  RoundRecorder recorder(input, [&made](const RoundRecord& record) { made = record; });
  platform::Runtime runtime(platform::Devices{&recorder, nullptr, &clock, &audio});
  runtime.AddOverlay(platform::AdvertSdk::Overlay());
  layouts::RegisterGameContent(runtime);
  platform::Random::SetSource(std::make_unique<platform::SeededRandom>(99));
  layouts::StartRound(runtime, *LevelTable::Find(1));
  for (int frame = 1; frame <= 8000 && made.steps == 0; ++frame) {
    GameControll* controller = GameControll::Current();
    if (controller && frame % 20 == 0) {
      platform::Object* piece = controller->Keos[frame / 20 % 9][frame / 180 % 7].Get();
      if (piece) {
        platform::ScriptedInput::Event tap;
        tap.frame = frame;
        tap.canvas = platform::Camera::Main().WorldToScreen({piece->WorldPosition().x, piece->WorldPosition().y});
        input.Add(tap);
      }
    }
    if (frame == 900 || frame == 960) {  // a pause and its end, by the back key
      platform::ScriptedInput::Event back;
      back.frame = frame;
      back.back = true;
      input.Add(back);
    }
    runtime.Frame();
    recorder.AfterFrame(runtime);
  }
  runtime.Shutdown();
  return made;
}

class RoundReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Log::SetEcho(false); }
  void TearDown() override {
    GameStatics::Reset();
    platform::Log::SetEcho(true);
  }
};

TEST_F(RoundReplayTest, ARecordedRoundReplaysToItsResultEveryTime) {
  RoundRecord record = PlayAndRecord();
  ASSERT_GT(record.steps, 3600);
  ASSERT_GT(record.result.score, 0);
  EXPECT_EQ(record.result.counts.size(), 1u);
  EXPECT_GT(record.clock.size(), 60u);
  for (int time = 0; time < 2; ++time) {  // the second replay in the process sees no trace of the first
    ReplayOutcome outcome = RoundReplay::Play(record, CANDY_BUILD_DIR "/assets");
    EXPECT_EQ(RoundReplay::FirstDifference(outcome, record), "") << "replay " << time;
    EXPECT_EQ(outcome.steps, record.steps);
    // Nothing of a replay stays behind in a process that plays many: not even its log lines.
    EXPECT_TRUE(platform::Log::Lines().empty());
    EXPECT_DOUBLE_EQ(outcome.gameSeconds, platform::TicksToSeconds(record.steps * platform::kSixtiethOfASecond));
  }
}

TEST_F(RoundReplayTest, ARecordChangedAfterThePlayIsCaught) {
  const RoundRecord played = PlayAndRecord();
  const fs::path assets = CANDY_BUILD_DIR "/assets";
  RoundRecord record = played;
  record.result.score = played.result.score + 1000;
  // As the result reads to a player: 5120 as "5,120".
  auto grouped = [](int32_t score) {
    std::string digits = std::to_string(score);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), 1, ',');
    return digits;
  };
  EXPECT_EQ(RoundReplay::FirstDifference(RoundReplay::Play(record, assets), record),
            "replay gives " + grouped(played.result.score) + ", not " + grouped(record.result.score));

  record = played;
  record.seed ^= 1;  // another board
  EXPECT_NE(RoundReplay::FirstDifference(RoundReplay::Play(record, assets), record), "");

  record = played;
  record.steps = 3000;  // cut before the result
  EXPECT_EQ(RoundReplay::FirstDifference(RoundReplay::Play(record, assets), record),
            "replay shows no result by step 3000");

  record = played;
  record.clock.erase(record.clock.begin() + 10, record.clock.begin() + 20);  // ten seconds stand still
  ReplayOutcome slowClock = RoundReplay::Play(record, assets);
  EXPECT_NE(slowClock.error.find("the record's clock moves on too seldom"), std::string::npos) << slowClock.error;

  // Steps run late in a burst after a slow frame bunch a second's readings up; a second of
  // them is let pass, over the whole round, not a second on every reading.
  record = played;
  for (RoundClockReading& reading : record.clock)
    if (reading.step > 60) reading.step += 55;
  record.steps += 55;
  EXPECT_EQ(RoundReplay::ClockPlausible(record, slowClock.error), true) << slowClock.error;
  for (size_t i = 20; i < record.clock.size(); ++i) record.clock[i].step += 10;
  record.steps += 10;
  EXPECT_EQ(RoundReplay::ClockPlausible(record, slowClock.error), false);
}

// The game itself writing records of rounds started the other ways (the map with both boosts
// bought, a result's Replay button), and replaying them: what the round starts from is in them.
TEST(RecordedByTheGame, RoundsFromTheMapWithBoostsAndFromReplayReplayToTheirResult) {
  struct Case {
    const char* what;
    std::string arguments;
    std::string script;  // written to a file; empty: the golden journey's
    bool x2;
    int timeBoost;
    bool quickStart;
  };
  const fs::path golden = fs::path(CANDY_SOURCE_DIR) / "tests" / "golden";
  const Case cases[] = {
      {"map, shop, both boosts", "--seed 42 --frames 5600", "", true, 10, false},
      {"the Replay button", "--level 3 --seed 8 --frames 8000", "3990 click ReplayWenWin\n3991 click ReplayWenFailed\n",
       false, 0, true},
  };
  const std::string base = (fs::temp_directory_path() / ("candy-recorded-" + std::to_string(::getpid()))).string();
  for (const Case& c : cases) {
    std::string script = base + ".script", record = base + ".json";
    if (c.script.empty()) {
      script = (golden / "journey.script").string();
    } else {
      std::ofstream(script) << c.script;
    }
    std::string play = std::string(CANDY_EXE) + " --headless " + c.arguments + " --script " + script +
                       " --record " + record + " 2>/dev/null";
    ASSERT_EQ(std::system(play.c_str()), 0) << c.what;
    RoundRecord made;
    std::string error;
    ASSERT_TRUE(RoundRecord::Load(record, made, error)) << c.what << ": " << error;
    EXPECT_EQ(made.x2, c.x2) << c.what;
    EXPECT_EQ(made.timeBoost, c.timeBoost) << c.what;
    EXPECT_EQ(made.quickStart, c.quickStart) << c.what;
    std::string replay = std::string(CANDY_EXE) + " --replay " + record + " >/dev/null";
    EXPECT_EQ(std::system(replay.c_str()), 0) << c.what;
    fs::remove(record);
    if (!c.script.empty()) fs::remove(script);
  }
}

}  // namespace
