// Mixer voices: playing, looping, muting, and silent bookkeeping when there is no sound card.
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// Silent mode decodes WAV files with SDL alone, which needs no device, to check them and learn
// their length. Other formats are only checked for being readable.
int64_t SilentWavLengthMs(const ClipAsset& clip) {
  std::ifstream in(clip.file, std::ios::binary);
  char magic[4] = {};
  if (!in.read(magic, 4)) throw AssetError("cannot read asset: " + clip.file.string() + ": empty or unreadable");
  if (std::string_view(magic, 4) != "RIFF") return 0;
  SDL_AudioSpec sampleFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(clip.file.c_str(), &sampleFormat, &buffer, &length))
    throw AssetError("cannot read asset: " + clip.file.string() + ": " + SDL_GetError());
  SDL_FreeWAV(buffer);
  int64_t bytesPerSecond = static_cast<int64_t>(sampleFormat.freq) * sampleFormat.channels *
                           (SDL_AUDIO_BITSIZE(sampleFormat.format) / 8);
  return bytesPerSecond > 0 ? std::max<int64_t>(1, CeilDiv(int64_t{length} * 1000, bytesPerSecond)) : 0;
}
}  // namespace

SdlAudio::SdlAudio(bool enabled, SdlMixerOptions mixer) : mixer_(mixer), enabled_(enabled) {}

void SdlAudio::OpenDevice() {
  if (!enabled_ || open_) return;
  enabled_ = false;  // one try: a missing sound card is looked for once per session
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Write(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
    return;
  }
  Uint16 format = mixer_.floatSamples ? AUDIO_F32SYS : MIX_DEFAULT_FORMAT;
  if (Mix_OpenAudio(44100, format, mixer_.channels, mixer_.bufferSamples) != 0) {
    Log::Write(std::string("audio: no sound device (") + Mix_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int frequency = 0, channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  bytesPerMs_ = std::max(1, frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8) / 1000);
  Mix_AllocateChannels(static_cast<int>(voices_.size()));
  open_ = true;
  HandOverSilentVoices();
}

// Clips checked silently are decoded for the mixer now; a loop already going goes on audibly
// from its start, a single pass that was under way counts as heard.
void SdlAudio::HandOverSilentVoices() {
  for (Clip& clip : clips_)
    if (clip.loaded) Decode(clip);
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.playing) continue;
    v.playing = false;
    if (v.loop) Start(static_cast<int>(i), v, true);
  }
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Clip& clip : clips_)
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int64_t SdlAudio::NowMs() { return static_cast<int64_t>(SDL_GetTicks64()); }

SdlAudio::Voice* SdlAudio::Find(int voice) {
  return voice >= 0 && static_cast<size_t>(voice) < voices_.size() ? &voices_[static_cast<size_t>(voice)] : nullptr;
}
const SdlAudio::Voice* SdlAudio::Find(int voice) const {
  return voice >= 0 && static_cast<size_t>(voice) < voices_.size() ? &voices_[static_cast<size_t>(voice)] : nullptr;
}

int SdlAudio::CreateVoice() {
  voices_.emplace_back();
  int voice = static_cast<int>(voices_.size()) - 1;
  if (open_) Mix_AllocateChannels(static_cast<int>(voices_.size()));
  return voice;
}

size_t SdlAudio::Load(const ClipAsset& asset) {
  size_t id = static_cast<size_t>(std::max(0, asset.id));
  if (id >= clips_.size()) clips_.resize(id + 1);
  Clip& clip = clips_[id];
  if (clip.loaded) return id;
  clip.file = asset.file;
  if (open_) {
    Decode(clip);
  } else {
    clip.lengthMs = SilentWavLengthMs(asset);
  }
  clip.loaded = true;
  return id;
}

void SdlAudio::Decode(Clip& clip) {
  clip.chunk = Mix_LoadWAV(clip.file.c_str());
  if (!clip.chunk) throw AssetError("cannot read asset: " + clip.file.string() + ": " + Mix_GetError());
  clip.lengthMs = std::max<int64_t>(1, CeilDiv(clip.chunk->alen, bytesPerMs_));
}

void SdlAudio::Prepare(const ClipAsset& clip) { Load(clip); }

void SdlAudio::Start(int voice, Voice& v, bool loop) {
  v.playing = true;
  v.mixerLoops = loop;
  v.startMs = NowMs();
  v.endMs = 0;
  if (open_) {
    Mix_Volume(voice, v.muted ? 0 : MIX_MAX_VOLUME);
    if (Mix_PlayChannel(voice, ClipOf(v).chunk, loop ? -1 : 0) < 0) {
      Log::Write(std::string("audio: cannot play: ") + Mix_GetError());
      v.playing = false;
    }
  } else if (!loop && ClipOf(v).lengthMs > 0) {
    v.endMs = v.startMs + ClipOf(v).lengthMs;
  }
}

void SdlAudio::Play(int voice, const ClipAsset* clip, bool loop, bool muted) {
  Voice* v = Find(voice);
  if (!v) return;
  if (open_ && v->playing) Mix_HaltChannel(voice);  // a new Play starts from the beginning
  v->loop = loop;
  v->muted = muted;
  v->playing = false;
  if (!clip) return;
  v->clipId = Load(*clip);
  Start(voice, *v, loop);
}

void SdlAudio::Stop(int voice) {
  Voice* v = Find(voice);
  if (!v) return;
  if (open_) Mix_HaltChannel(voice);
  v->playing = false;
}

void SdlAudio::SetMute(int voice, bool muted) {
  Voice* v = Find(voice);
  if (!v) return;
  v->muted = muted;
  if (open_) Mix_Volume(voice, muted ? 0 : MIX_MAX_VOLUME);  // keeps playing, unheard
}

void SdlAudio::SetLoop(int voice, bool loop) {
  Voice* v = Find(voice);
  if (!v || v->loop == loop) return;
  v->loop = loop;
  if (!IsPlaying(voice) || !v->mixerLoops) return;  // a single pass: EndFrame restarts it if needed
  int64_t length = ClipOf(*v).lengthMs;
  if (loop) {
    // Looping again before the pass we let run out has ended: keep going.
    if (open_) Mix_ExpireChannel(voice, -1);
    v->endMs = 0;
  } else if (length > 0) {
    // Let the current pass finish, then stop.
    int64_t now = NowMs();
    int64_t passEnd = v->startMs + std::max<int64_t>(1, CeilDiv(now - v->startMs, length)) * length;
    if (passEnd <= now) passEnd += length;
    if (open_) Mix_ExpireChannel(voice, static_cast<int>(std::max<int64_t>(1, passEnd - now)));
    v->endMs = passEnd;
  }
}

bool SdlAudio::IsPlaying(int voice) const {
  const Voice* v = Find(voice);
  if (!v || !v->playing) return false;
  // A looping voice plays until stopped, even in the moment between a single pass ending and
  // EndFrame starting it again.
  if (v->loop) return true;
  if (!open_) return v->endMs == 0 || NowMs() < v->endMs;
  return Mix_Playing(voice) != 0;
}

void SdlAudio::EndFrame() {
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.playing) continue;
    int voice = static_cast<int>(i);
    bool ended = open_ ? Mix_Playing(voice) == 0 : (v.endMs != 0 && NowMs() >= v.endMs);
    if (!ended) continue;
    if (v.loop)
      Start(voice, v, true);
    else
      v.playing = false;
  }
}

}  // namespace platform
