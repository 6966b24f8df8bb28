// The game's sound through SDL_mixer: one mixer channel per voice. Without a sound device the
// voices keep their playing, looping and mute state as if heard, so the game behaves the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Device.h"
#include "platform/sdl/SdlDevice.h"

struct Mix_Chunk;

namespace platform {

class SdlAudio : public AudioOutput {
 public:
  // Voices work silently from the start; the sound device is opened by OpenDevice.
  // `enabled` false: never touches a sound device. `mixer`: how the device is opened.
  explicit SdlAudio(bool enabled, SdlMixerOptions mixer = {});
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  int CreateVoice() override;
  void Play(int voice, const ClipAsset* clip, bool loop, bool muted) override;
  void Stop(int voice) override;
  void SetLoop(int voice, bool loop) override;
  void SetMute(int voice, bool muted) override;
  bool IsPlaying(int voice) const override;
  void Prepare(const ClipAsset& clip) override;

  // Once a frame on the main thread: restarts voices whose looping was switched on while they
  // played a single pass and that pass has ended.
  void EndFrame() override;
  bool Silent() const { return !open_; }
  // Opens the mixer (once; later calls do nothing), and if that fails logs one line and goes
  // on silently. Looking for a sound card can take a tenth of a second or more (longer still
  // when there is none), so the window opens it after its first picture is on screen. Voices
  // already playing carry on: loops restart audibly, single passes count as heard.
  void OpenDevice();

 private:
  SdlMixerOptions mixer_;
  struct Clip {
    bool loaded = false;
    std::filesystem::path file;
    Mix_Chunk* chunk = nullptr;  // with a sound device
    int64_t lengthMs = 0;        // 0: not known (silent, not a WAV file)
  };
  struct Voice {
    // An index, not a pointer: loading another clip may move every clip in `clips_`.
    size_t clipId = 0;
    bool playing = false;     // started and not seen to end
    bool loop = false;        // what the game asked for now
    bool mixerLoops = false;  // the channel was started with endless loops
    bool muted = false;
    int64_t startMs = 0;
    int64_t endMs = 0;        // silent mode: when the current pass ends; 0 = not before Stop
  };
  // Decodes the clip on first use; returns its index in `clips_`.
  size_t Load(const ClipAsset& clip);
  void Decode(Clip& clip);  // with the device open
  const Clip& ClipOf(const Voice& v) const { return clips_[v.clipId]; }
  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  void Start(int voice, Voice& v, bool loop);
  void HandOverSilentVoices();
  static int64_t NowMs();

  bool enabled_ = false;  // the device may still be opened
  bool open_ = false;
  int bytesPerMs_ = 0;  // of the opened device, to measure decoded chunks
  std::vector<Clip> clips_;  // by clip id
  std::vector<Voice> voices_;
};

}  // namespace platform
