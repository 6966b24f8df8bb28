// The device for tests and simulation: a fixed frame time, input delivered from a script,
// a simulated wall clock that runs with game time, and sound calls recorded instead of heard.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Device.h"

namespace platform {

// Input from a script: each event is delivered in step 1 of its frame. A frame holds one
// pointer press and one back key, so a second press (or back key) on the same frame follows on
// the next frame, and so on, in the order the events were added: none is lost. Adding and
// delivering an event cost a logarithm of the events waiting, whatever order they come in.
class ScriptedInput : public InputSource {
 public:
  struct Event {
    // Tap: down and up within the frame. Down, Move, Up: one step of a drag (held between).
    enum class Kind : uint8_t { Tap, Down, Move, Up, Wheel, PageUp, PageDown, FullScreenKey };
    int64_t frame = 1;
    bool back = false;                // the back key, instead of `kind`
    Kind kind = Kind::Tap;
    Vec2 canvas;                      // where the pointer is, for pointer kinds
    std::function<Vec2()> resolve;    // if set, asked for the canvas point at delivery time
    int wheelSteps = 0;               // Wheel: notches, positive toward the end of a list
    std::function<void()> call;       // if set, a scripted call made at delivery, not an input
    // Down with `dragFrames` > 0: a whole drag from `canvas`, moved evenly to `dragTo` and
    // released there `dragFrames` frames later; each step is queued once the one before it is
    // delivered, so a long drag waits as one event.
    Vec2 dragTo;
    int dragFrames = 0;
    int dragStep = 0;  // the step this event is, 0 (down) to dragFrames (up)
    Vec2 dragFrom;
  };
  // At any time; an event for a frame already read is delivered by the next Read.
  void Add(Event event);
  void Read(int64_t frame, InputState& state) override;

 private:
  struct Waiting {
    uint64_t order;  // when it was added: the tie-break between events of one frame
    Event event;
  };
  // A heap with the earliest (frame, order) on top.
  using Queue = std::vector<Waiting>;
  static bool Later(const Waiting& a, const Waiting& b);
  static void Push(Queue& queue, Waiting waiting);
  static Waiting Pop(Queue& queue);
  void Deliver(Waiting waiting, InputState& state);
  void QueueNextDragStep(const Waiting& step);

  Queue pointer_, back_, other_;  // presses and drag steps; back keys; the rest (delivered all at once)
  uint64_t added_ = 0;
  Vec2 lastPointer_;
  bool held_ = false;
};

// Fixed frame time; the local clock starts at a set time of day and runs with the frames.
class FixedClock : public FrameClock {
 public:
  explicit FixedClock(Ticks frameTicks = kSixtiethOfASecond, LocalTime start = {12, 0, 0})
      : frameTicks_(frameTicks), startSecondsOfDay_(start.hour * 3600 + start.minute * 60 + start.second) {}
  Ticks FrameTicks() override;
  LocalTime Local() override;
  void SetFrameTicks(Ticks ticks) { frameTicks_ = ticks; }

 private:
  Ticks frameTicks_;
  int startSecondsOfDay_;
  Ticks elapsed_ = 0;
};

// Records sound calls in order until they are taken; a voice "plays" until stopped (clips have
// no length here). Only calls not taken yet are kept, so a long run stays flat in memory.
class RecordingAudio : public AudioOutput {
 public:
  // `keepCalls` false: voices behave the same, but no call is kept (nobody will read them).
  explicit RecordingAudio(bool keepCalls = true) : keepCalls_(keepCalls) {}
  struct Call {
    int voice;
    std::string clip;  // clip name, empty for a voice without a clip
    std::string action;  // "Play", "PlayLoop", "Stop", "Mute", "Unmute", "Loop", "NoLoop"
  };
  int CreateVoice() override;
  void Play(int voice, const ClipAsset* clip, bool loop, bool muted) override;
  void Stop(int voice) override;
  void SetLoop(int voice, bool loop) override;
  void SetMute(int voice, bool muted) override;
  bool IsPlaying(int voice) const override;
  bool IsMuted(int voice) const;
  // Calls since the previous TakeNew (or since the start).
  const std::vector<Call>& Calls() const { return calls_; }
  // Hands over the calls since the previous TakeNew and forgets them; for state dumps.
  std::vector<Call> TakeNew();

 private:
  struct Voice {
    const ClipAsset* clip = nullptr;
    bool playing = false, loop = false, muted = false;
  };
  void Record(int voice, const char* action);

  bool keepCalls_;
  std::vector<Voice> voices_;
  std::vector<Call> calls_;
};

}  // namespace platform
