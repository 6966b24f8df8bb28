// Frames are drawn only when the picture changes: a settled board draws once per tick of its
// clock, a tap draws until the pieces settle again, and a lost window picture (an expose) or a
// capture at the end of a frame draws once more.
#include <string>
#include <vector>

#include "board/GameControll.h"
#include "layouts/Layouts.h"
#include "platform/core/Routine.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/Widgets.h"
#include "state/LevelTable.h"
#include "tests/support/BoardTestBase.h"
#include "tests/support/DrawCounter.h"

namespace {

class RoundRedraw : public GameFixture {
 protected:
  void SetUp() override {
    display = &counter;
    GameFixture::SetUp();
    LoadGameContent();
    // Level 1 completed before: a newcomer's hand would move on every frame.
    platform::Preferences::SetInt("LEVEL1", 1);
    layouts::StartRound(*runtime, *LevelTable::Find(1));
  }
  // A press on the top bar: no tap on the board, but the player is there, so no idle hint
  // pulses for a while.
  void PressTopBar() {
    platform::ScriptedInput::Event event;
    event.frame = Frame() + 1;
    event.canvas = {240, 20};
    input.Add(event);
    RunFrames(1);
  }
  const std::string& Clock() { return runtime->Find("Timer")->GetComponent<platform::Text>()->text; }
  DrawCounter counter;
};

TEST_F(RoundRedraw, ASettledBoardDrawsOnlyWhenItsClockTicks) {
  RunSeconds(4.5 + 3);  // intro, countdown, and the pieces pouring in and settling
  ASSERT_NE(runtime->Find("Timer"), nullptr);
  PressTopBar();
  int64_t first = Frame() + 1;
  std::vector<int64_t> ticks;
  std::string shown = Clock();
  for (int i = 0; i < 280; ++i) {
    RunFrames(1);
    if (Clock() != shown) ticks.push_back(Frame());
    shown = Clock();
  }
  EXPECT_GE(ticks.size(), 4u);
  EXPECT_EQ(counter.DrawnSince(first), ticks);
  EXPECT_EQ(counter.presents, static_cast<int>(counter.drawnFrames.size()));
  EXPECT_EQ(runtime->FramesDrawn(), static_cast<int64_t>(counter.drawnFrames.size()));
}

TEST_F(RoundRedraw, AnExposeDrawsTheSamePictureOnceMore) {
  RunSeconds(7.5);
  std::string shown = Clock();
  RunFrames(2);
  if (Clock() != shown) RunFrames(2);  // keep clear of a tick
  size_t before = counter.drawnFrames.size();
  counter.Expose();
  RunFrames(1);
  EXPECT_EQ(counter.drawnFrames.size(), before + 1);
  EXPECT_EQ(counter.drawnFrames.back(), Frame());
  RunFrames(1);
  EXPECT_EQ(counter.drawnFrames.size(), before + 1);
}

class WaitsForTheEndOfAFrame : public platform::Component {
 public:
  void OnStart() override { StartRoutine(Capture()); }
  platform::Routine Capture() {
    co_await platform::WaitSeconds{0.5};
    co_await platform::WaitEndOfFrame{};
    capturedAt = platform::Time::FrameCount();
  }
  int64_t capturedAt = -1;
};

TEST_F(RoundRedraw, AFrameSomeoneCapturesIsDrawn) {
  RunSeconds(7.5);
  auto& capture = runtime->CreateObject("capture").AddComponent<WaitsForTheEndOfAFrame>();
  RunSeconds(1);
  ASSERT_GT(capture.capturedAt, 0);
  std::vector<int64_t> drawn = counter.DrawnSince(capture.capturedAt);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), capture.capturedAt);
}

class BoardRedraw : public BoardTestBase {
 protected:
  void SetUp() override {
    display = &counter;
    BoardTestBase::SetUp();
  }
  DrawCounter counter;
};

TEST_F(BoardRedraw, ATapDrawsEveryFrameUntilThePiecesSettle) {
  Script(With(kNoGroups, {{0, 0}, {0, 1}, {1, 0}}, 'H'), std::string(20, 'T'));
  StartBoard();
  RunSeconds(3);
  int64_t still = Frame() + 1;
  RunFrames(60);
  EXPECT_TRUE(counter.DrawnSince(still).empty());

  int64_t tap = Frame() + 1;
  TapCell(0, 0);
  RunSeconds(3);
  std::vector<int64_t> drawn = counter.DrawnSince(tap);
  ASSERT_GT(drawn.size(), 20u);  // the group goes, the column falls, new pieces drop in
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], tap + static_cast<int64_t>(i)) << "a frame of motion was skipped";
  EXPECT_LT(drawn.back(), Frame() - 30) << "still drawing long after the board settled";
}

}  // namespace
