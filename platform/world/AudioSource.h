// A sound channel on an object: one clip, played from the start, stopped, looped or muted.
// Muting keeps the sound playing silently, so unmuting resumes it where it has got to.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
 public:
  const ClipAsset* clip = nullptr;
  bool playOnCreate = true;  // starts by itself in its creation step unless switched off first

  void OnCreate() override;
  void OnDestroy() override;
  // Starts the clip from its beginning, restarting it if it is playing.
  void Play();
  void Stop();
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  bool IsPlaying() const;
  // The device voice behind this source (for sound logs), or -1 before one is made.
  int Voice() const { return voice_; }

 private:
  int EnsureVoice();
  int voice_ = -1;
  bool loop_ = false;
  bool mute_ = false;
};

}  // namespace platform
