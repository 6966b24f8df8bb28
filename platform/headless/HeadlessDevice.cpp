// Headless input, clock and sound recording.
#include "platform/headless/HeadlessDevice.h"

#include <algorithm>
#include <limits>

#include "platform/core/Assets.h"

namespace platform {

void ScriptedInput::Add(Event event) {
  auto later = std::upper_bound(events_.begin() + static_cast<long>(next_), events_.end(), event.frame,
                                [](int64_t frame, const Event& queued) { return frame < queued.frame; });
  events_.insert(later, std::move(event));
}

void ScriptedInput::Read(int64_t frame, InputState& state) {
  state.pointerCanvas = lastPointer_;
  state.pointerHeld = held_;
  using Kind = Event::Kind;
  // One pointer event and one back key per frame: a second one follows on the next frame.
  bool pressed = false;
  for (size_t i = next_; i < events_.size() && events_[i].frame <= frame; ++i) {
    Event& event = events_[i];
    if (event.delivered) continue;
    if (event.call) {
      event.delivered = true;
      auto call = event.call;  // the call may queue events, moving this one
      call();
      continue;
    }
    bool pointer = !event.back && (event.kind == Kind::Tap || event.kind == Kind::Down ||
                                   event.kind == Kind::Move || event.kind == Kind::Up);
    if ((event.back ? state.backKeyWentDown : (pointer && pressed))) continue;
    event.delivered = true;
    if (event.back) {
      state.backKeyWentDown = true;
      continue;
    }
    switch (event.kind) {
      case Kind::Wheel:  // many scripted notches on one frame add up without overflowing
        state.wheelSteps = static_cast<int>(std::clamp<int64_t>(int64_t{state.wheelSteps} + event.wheelSteps,
                                                                std::numeric_limits<int>::min(),
                                                                std::numeric_limits<int>::max()));
        continue;
      case Kind::PageUp: state.pageUpWentDown = true; continue;
      case Kind::PageDown: state.pageDownWentDown = true; continue;
      case Kind::FullScreenKey: state.fullScreenKeyWentDown = true; continue;
      default: break;
    }
    pressed = true;
    state.pointerCanvas = event.resolve ? event.resolve() : event.canvas;
    lastPointer_ = state.pointerCanvas;
    if (event.kind == Kind::Tap || event.kind == Kind::Down) state.pointerWentDown = true;
    if (event.kind == Kind::Tap || event.kind == Kind::Up) state.pointerWentUp = true;
    // A tap is held within its frame, as a press that reads the hold expects.
    state.pointerHeld = event.kind != Kind::Up;
    held_ = event.kind == Kind::Down || event.kind == Kind::Move;
  }
  while (next_ < events_.size() && events_[next_].delivered) ++next_;
}

Ticks FixedClock::FrameTicks() {
  elapsed_ += frameTicks_;
  return frameTicks_;
}

LocalTime FixedClock::Local() {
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
  v.playing = clip != nullptr;
  v.loop = loop;
  v.muted = muted;
  Record(voice, loop ? "PlayLoop" : "Play");
}

void RecordingAudio::Stop(int voice) {
  Voice& v = voices_[static_cast<size_t>(voice)];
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
  taken.swap(calls_);
  return taken;
}

void RecordingAudio::Record(int voice, const char* action) {
  if (!keepCalls_) return;
  const ClipAsset* clip = voices_[static_cast<size_t>(voice)].clip;
  calls_.push_back({voice, clip ? clip->name : "", action});
}

}  // namespace platform
