// Headless input, clock and sound recording.
#include "platform/headless/HeadlessDevice.h"

#include <algorithm>
#include <limits>

#include "platform/core/Assets.h"

namespace platform {

// Feeds scripted input to the frame loop, runs a clock on frame times alone and records sound
// calls. Added events wait in three heaps, ordered by frame and then by order of adding. Read
// moves the due ones into the input state, and each delivered drag step queues its successor.
// Voices are indexes into a list, so sound calls need an index that CreateVoice returned.
bool ScriptedInput::Later(const Waiting& a, const Waiting& b) {
  return a.event.frame != b.event.frame ? a.event.frame > b.event.frame : a.order > b.order;
}

void ScriptedInput::Push(Queue& queue, Waiting waiting) {
  queue.push_back(std::move(waiting));
  // Later is true for the event that comes later, which turns the standard max-heap into one with
  // the earliest event in front.
  std::push_heap(queue.begin(), queue.end(), Later);
}

ScriptedInput::Waiting ScriptedInput::Pop(Queue& queue) {
  // Moves the earliest event to the back, where it can be taken off; the queue must not be empty.
  std::pop_heap(queue.begin(), queue.end(), Later);
  Waiting top = std::move(queue.back());
  queue.pop_back();
  return top;
}

void ScriptedInput::Add(Event event) {
  using Kind = Event::Kind;
  // A drag starts as a Down at its canvas point, whatever kind the caller set.
  if (event.dragFrames > 0) {
    event.kind = Kind::Down;
    event.dragStep = 0;
    event.dragFrom = event.canvas;
  }
  // A call or back key outranks the kind, whose default Tap would otherwise count it as a pointer
  // event.
  bool pointer = !event.call && !event.back &&
                 (event.kind == Kind::Tap || event.kind == Kind::Down || event.kind == Kind::Move || event.kind == Kind::Up);
  Queue& queue = event.call ? other_ : event.back ? back_ : pointer ? pointer_ : other_;
  Push(queue, {added_++, std::move(event)});
}

void ScriptedInput::QueueNextDragStep(const Waiting& step) {
  const Event& current = step.event;
  if (current.dragFrames == 0 || current.dragStep >= current.dragFrames) return;
  Waiting next{step.order, current};  // the drag's own place among events of one frame
  Event& event = next.event;
  // Counted from the step's scheduled frame, not the frame it was delivered on. A step due on
  // frame 5 but delivered on 6 queues the next for 6, and Read then holds that one until 7.
  event.frame = current.frame + 1;
  event.dragStep = current.dragStep + 1;
  event.kind = event.dragStep == event.dragFrames ? Event::Kind::Up : Event::Kind::Move;
  // A drag from x 100 to 200 over 4 frames moves to 125, 150 and 175, then releases at 200.
  float share = static_cast<float>(event.dragStep) / static_cast<float>(event.dragFrames);
  event.canvas = {event.dragFrom.x + (event.dragTo.x - event.dragFrom.x) * share,
                  event.dragFrom.y + (event.dragTo.y - event.dragFrom.y) * share};
  Push(pointer_, std::move(next));
}

void ScriptedInput::Read(int64_t frame, InputState& state) {
  // Position and hold carry over, so a frame without pointer events still reports a drag in
  // progress.
  state.pointerCanvas = lastPointer_;
  state.pointerHeld = held_;
  // One pointer event and one back key per frame: a second one follows on the next frame.
  // Whatever is due goes in the order added, as if read from one list sorted by frame.
  bool pressed = false, backed = false;
  // The queues are looked at afresh on each pass, because a delivery can add events that are
  // already due; those still go out in this Read.
  for (;;) {
    Queue* earliest = nullptr;
    for (Queue* queue : {&other_, &pointer_, &back_}) {
      if (queue->empty() || queue->front().event.frame > frame) continue;
      if ((queue == &pointer_ && pressed) || (queue == &back_ && backed)) continue;
      // Each front is its queue's earliest, so comparing the fronts finds the earliest deliverable
      // event overall.
      if (!earliest || Later(earliest->front(), queue->front())) earliest = queue;
    }
    if (!earliest) break;
    pressed = pressed || earliest == &pointer_;
    backed = backed || earliest == &back_;
    // Taken off the heap before delivery, since the event's call may add to the same queue.
    Deliver(Pop(*earliest), state);
  }
}

void ScriptedInput::Deliver(Waiting waiting, InputState& state) {
  using Kind = Event::Kind;
  Event& event = waiting.event;
  if (event.call) {
    event.call();  // the call may queue events
    return;
  }
  if (event.back) {
    state.backKeyWentDown = true;
    return;
  }
  switch (event.kind) {
    case Kind::Wheel:  // many scripted notches on one frame add up without overflowing
      state.wheelSteps = static_cast<int>(std::clamp<int64_t>(int64_t{state.wheelSteps} + event.wheelSteps,
                                                              std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
      return;
    case Kind::PageUp: state.pageUpWentDown = true; return;
    case Kind::PageDown: state.pageDownWentDown = true; return;
    case Kind::FullScreenKey: state.fullScreenKeyWentDown = true; return;
    default: break;
  }
  // Resolved only now, so the point reflects anything that earlier events of this frame changed.
  state.pointerCanvas = event.resolve ? event.resolve() : event.canvas;
  lastPointer_ = state.pointerCanvas;
  if (event.kind == Kind::Tap || event.kind == Kind::Down) state.pointerWentDown = true;
  if (event.kind == Kind::Tap || event.kind == Kind::Up) state.pointerWentUp = true;
  // A tap is held within its frame, as a press that reads the hold expects.
  state.pointerHeld = event.kind != Kind::Up;
  // A tap leaves this false, so the next frame starts released although this one reported a hold.
  held_ = event.kind == Kind::Down || event.kind == Kind::Move;
  QueueNextDragStep(waiting);
}

Ticks FixedClock::FrameTicks() {
  elapsed_ += frameTicks_;
  return frameTicks_;
}

LocalTime FixedClock::Local() {
  // Wraps at midnight. Starting at 12:00:00, 90 seconds of frames make 43290, which reads
  // 12:01:30.
  long long seconds = (startSecondsOfDay_ + elapsed_ / kTicksPerSecond) % 86400;
  return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
}

int RecordingAudio::CreateVoice() {
  voices_.emplace_back();
  return static_cast<int>(voices_.size()) - 1;
}

void RecordingAudio::Play(int voice, const ClipAsset* clip, bool loop, bool muted) {
  Voice& v = voices_[static_cast<size_t>(voice)];
  v.clip = clip;
  // Playing a null clip silences the voice, yet the call is still recorded, with an empty clip
  // name.
  v.playing = clip != nullptr;
  v.loop = loop;
  v.muted = muted;
  Record(voice, loop ? "PlayLoop" : "Play");
}

void RecordingAudio::Stop(int voice) {
  Voice& v = voices_[static_cast<size_t>(voice)];
  // The clip stays set, so this record and later ones still name it.
  v.playing = false;
  Record(voice, "Stop");
}

void RecordingAudio::SetLoop(int voice, bool loop) {
  Voice& v = voices_[static_cast<size_t>(voice)];
  v.loop = loop;
  Record(voice, loop ? "Loop" : "NoLoop");
}

void RecordingAudio::SetMute(int voice, bool muted) {
  Voice& v = voices_[static_cast<size_t>(voice)];
  v.muted = muted;
  Record(voice, muted ? "Mute" : "Unmute");
}

bool RecordingAudio::IsPlaying(int voice) const { return voices_[static_cast<size_t>(voice)].playing; }
bool RecordingAudio::IsMuted(int voice) const { return voices_[static_cast<size_t>(voice)].muted; }

std::vector<RecordingAudio::Call> RecordingAudio::TakeNew() {
  std::vector<Call> taken;
  // The swap leaves the kept list empty without copying any call.
  taken.swap(calls_);
  return taken;
}

void RecordingAudio::Record(int voice, const char* action) {
  if (!keepCalls_) return;
  // Callers update the voice first, so a Play is recorded under its new clip.
  const ClipAsset* clip = voices_[static_cast<size_t>(voice)].clip;
  calls_.push_back({voice, clip ? clip->name : "", action});
}

}  // namespace platform
