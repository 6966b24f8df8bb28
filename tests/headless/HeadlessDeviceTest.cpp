// The headless device: scripted events that share a frame all happen, one press and one back
// key a frame; recorded sound calls are kept only until taken.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/headless/HeadlessDevice.h"

namespace {

using platform::ScriptedInput;

// The tests give each press its own x, so the x read back tells which event was delivered.
ScriptedInput::Event Press(int64_t frame, float x) {
  ScriptedInput::Event event;
  event.frame = frame;
  event.canvas = {x, 0};
  return event;
}

ScriptedInput::Event Back(int64_t frame) {
  ScriptedInput::Event event;
  event.frame = frame;
  event.back = true;
  return event;
}

TEST(ScriptedInput, EventsOnOneFrameFollowOneAFrameInTheOrderAdded) {
  ScriptedInput input;
  input.Add(Press(5, 1));
  input.Add(Back(5));
  input.Add(Press(5, 2));
  input.Add(Back(5));
  input.Add(Press(6, 3));
  input.Add(Press(3, 9));  // added late, still delivered on its own frame
  // Nine slots let frames 1 to 8 index directly; slot 0 stays untouched, and -1 marks a frame
  // without a press.
  std::vector<float> pressedAt(9, -1);
  std::vector<bool> back(9, false);
  for (int64_t frame = 1; frame <= 8; ++frame) {
    // A fresh state each frame keeps a press or back flag from carrying over into the next one.
    platform::InputState state;
    input.Read(frame, state);
    if (state.pointerWentDown) pressedAt[frame] = state.pointerCanvas.x;
    back[frame] = state.backKeyWentDown;
  }
  // Press 2 misses frame 5 to press 1 and moves to 6, which pushes press 3 from 6 to 7. Back keys
  // queue apart from presses, so theirs land on 5 and 6 beside them.
  EXPECT_EQ(pressedAt, (std::vector<float>{-1, -1, -1, 9, -1, 1, 2, 3, -1}));
  EXPECT_EQ(back, (std::vector<bool>{false, false, false, false, false, true, true, false, false}));
}

TEST(ScriptedInput, OverlappingDragsTakeTurnsStepByStepAndEachEndsWhereItWasSent) {
  ScriptedInput input;
  ScriptedInput::Event across = Press(1, 0);  // frames 1-5 alone: 0, 1, 2, 3, 4 across
  across.dragTo = {4, 0};
  // Four drag frames make five steps, since the starting position counts as one.
  across.dragFrames = 4;
  ScriptedInput::Event down = Press(2, 100);  // frames 2-4 alone: 0, 4, 8 down
  down.dragTo = {100, 8};
  down.dragFrames = 2;
  input.Add(across);
  input.Add(down);
  input.Add(Press(3, 50));  // a tap queued between them waits its turn too
  std::vector<std::string> seen;
  // The steps number 5 + 3 + 1 = 9, so the tenth frame finds the queue empty and the pointer
  // resting where the last drag ended.
  for (int64_t frame = 1; frame <= 10; ++frame) {
    platform::InputState state;
    input.Read(frame, state);
    std::string step = std::to_string(static_cast<int>(state.pointerCanvas.x)) + "," +
                       std::to_string(static_cast<int>(state.pointerCanvas.y));
    if (state.pointerWentDown) step += " down";
    if (state.pointerWentUp) step += " up";
    // A release frame is left out here, so the last step of a drag reads "up" and not "up free".
    if (!state.pointerHeld && !state.pointerWentUp) step += " free";
    seen.push_back(step);
  }
  // An earlier frame first; on one frame, the event added first.
  EXPECT_EQ(seen, (std::vector<std::string>{"0,0 down", "1,0", "100,0 down", "2,0", "100,4", "50,0 down up", "3,0",
                                            "100,8 up", "4,0 up", "4,0 free"}));
}

TEST(ScriptedInput, WheelNotchesOnOneFrameAddUpWithoutOverflowing) {
  ScriptedInput input;
  for (int i = 0; i < 2; ++i) {
    ScriptedInput::Event event;
    event.frame = 1;
    event.kind = ScriptedInput::Event::Kind::Wheel;
    // Two of these exceed the range of int, where a plain signed sum would be undefined; the total
    // has to stop at the maximum.
    event.wheelSteps = std::numeric_limits<int>::max();
    input.Add(event);
  }
  platform::InputState state;
  input.Read(1, state);
  EXPECT_EQ(state.wheelSteps, std::numeric_limits<int>::max());
}

TEST(RecordingAudio, CallsAreKeptOnlyUntilTaken) {
  platform::ClipAsset clip{"eat.wav", "eat.wav", 0};
  // Without keeping, the voice must still report playing and muted, though no call is listed.
  for (bool keep : {true, false}) {
    platform::RecordingAudio audio(keep);
    int voice = audio.CreateVoice();
    audio.Play(voice, &clip, false, false);
    audio.SetMute(voice, true);
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_TRUE(audio.IsMuted(voice));
    // Play and SetMute are the two entries; creating the voice and querying it add none.
    ASSERT_EQ(audio.Calls().size(), keep ? 2u : 0u);
    if (!keep) continue;
    std::vector<platform::RecordingAudio::Call> taken = audio.TakeNew();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].clip, "eat.wav");
    EXPECT_EQ(taken[1].action, "Mute");
    EXPECT_TRUE(audio.Calls().empty());
    // A call made after the take comes back alone, without the two already taken.
    audio.Stop(voice);
    ASSERT_EQ(audio.TakeNew().size(), 1u);
  }
}

}  // namespace
