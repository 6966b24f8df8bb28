// A headless game for tests: fixed 1/60 s frames, seeded random, scripted input, a simulated
// wall clock, recorded sound and an in-memory store, with helpers that run frames or seconds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/headless/HeadlessDevice.h"

// The tests' own level table (the shipped one is tuned without touching a test).
std::filesystem::path TestLevelTable();

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the tests' level table, and registers the game's templates and screens (a bare
  // runtime needs nothing of them).
  void LoadGameContent();
  void RunFrames(int frames);
  // Runs frames until `seconds` of game time have passed (rounded up to whole frames).
  void RunSeconds(double seconds);
  // Runs frames until `done` holds, at most `limit` of them; returns the frames run.
  template <class Done>
  int RunUntil(Done done, int limit = 20000) {
    int frames = 0;
    for (; !done() && frames < limit; ++frames) runtime->Frame();
    return frames;
  }
  // Presses the pointer at a world point in the next frame.
  void TapWorld(float x, float y);
  void PressBack();
  // Taps the named button in the next frame where a player would: at its centre, after
  // scrolling a map entry into view.
  void TapButton(const std::string& name);
  int64_t Frame() const;
  // Recorded device calls on the sound controller's channel `clip` ("EAT") with `action`
  // ("Play" also counts a play that loops from the start; "Loop" counts loops switched on).
  int SoundCalls(const std::string& clip, const std::string& action) const;

  platform::ScriptedInput input;
  platform::FixedClock clock;
  platform::RecordingAudio audio;
  // Set before SetUp to give the runtime a display (none by default: nothing is drawn).
  platform::Display* display = nullptr;
  std::unique_ptr<platform::Runtime> runtime;
};
