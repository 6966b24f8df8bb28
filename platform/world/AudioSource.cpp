// Audio sources over the device's voices; a voice is made once per source and reused.
#include "platform/world/AudioSource.h"

#include "platform/core/Runtime.h"

namespace platform {
namespace {
// Passes one source's playback on to a device voice, which EnsureVoice makes on first need and
// voice_ remembers. The output is looked up afresh on each call; without a runtime or an audio
// device nothing sounds, but the loop and mute settings are still stored for a later Play.
AudioOutput* Output() { return Runtime::HasCurrent() ? Runtime::Current().GetDevices().audio : nullptr; }
}  // namespace

void AudioSource::OnCreate() {
  if (playOnCreate && clip) Play();
}

void AudioSource::OnDestroy() {
  // Tests voice_ directly, so that a source that never needed a voice does not have one made just
  // to be stopped.
  if (AudioOutput* output = Output(); output && voice_ >= 0) output->Stop(voice_);
}

int AudioSource::EnsureVoice() {
  AudioOutput* output = Output();
  if (voice_ < 0 && output) voice_ = output->CreateVoice();
  return voice_;
}

void AudioSource::Play() {
  AudioOutput* output = Output();
  if (!output || EnsureVoice() < 0) return;
  output->Play(voice_, clip, loop_, mute_);
}

void AudioSource::Stop() {
  if (AudioOutput* output = Output(); output && EnsureVoice() >= 0) output->Stop(voice_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  // No voice is made for this alone, since Play hands loop_ over with the clip.
  if (AudioOutput* output = Output(); output && voice_ >= 0) output->SetLoop(voice_, loop);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (AudioOutput* output = Output(); output && EnsureVoice() >= 0) output->SetMute(voice_, mute);
}

bool AudioSource::IsPlaying() const {
  AudioOutput* output = Output();
  return output && voice_ >= 0 && output->IsPlaying(voice_);
}

}  // namespace platform
