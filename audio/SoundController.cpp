// Channels for the eleven sounds, and the calls the rest of the game makes on them.
#include "audio/SoundController.h"

#include <iterator>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "state/GameStatics.h"

// Keeps one audio source per sound on a single object that survives screen loads. OnCreate claims
// Intance or destroys the newcomer, then OnStart builds the sources and lists them for the calls
// that act on all. Play and StopClip find their source through GetClip, and ClipNameOfVoice goes
// the other way, from a device voice to a name. Until OnStart has run the channels are null and
// the list empty, so these calls do nothing.
const char* SoundController::ClipName(CLIP clip) {
  static const char* const names[] = {"MAINMENU_MORNING", "MAINMENU_NIGHT", "BACKGROUND_MORNING", "BACKGROUND_NIGHT",
                                      "CLICK", "EAT", "COMBO", "CLEAR", "SEVENT", "WIN", "FAIL"};
  // The names stand in CLIP order because the value is the index: EAT is 5 and gives "EAT", while
  // 11 falls back to "CLICK".
  int index = static_cast<int>(clip);
  return index >= 0 && index <= 10 ? names[index] : "CLICK";
}

void SoundController::OnCreate() {
  if (Intance) {
    // A copy that came with a reloaded menu screen: gone before its start step.
    platform::DestroyImmediate(&GetObject());
    // Going on would point Intance at the object just destroyed and lose the live controller.
    return;
  }
  Intance = this;
  platform::Runtime::Current().KeepAcrossLoads(GetObject());
}

// Init must come first, because GetComponents can list only sources that already exist.
void SoundController::OnStart() {
  Init();
  ListAudio.clear();
  GetObject().GetComponents(ListAudio);
}

void SoundController::Init() {
  AudioSrMenuMoning = getAudioSource(MainMenuMorning);
  AudioSrMenuNight = getAudioSource(MainMenuNight);
  AudioSrBGMoning = getAudioSource(BackGroundMorning);
  AudioSrBGNight = getAudioSource(BackGroundNight);
  AudioSrEat = getAudioSource(Eat);
  AudioSrClick = getAudioSource(Click);
  AudioSrCombo = getAudioSource(Combo);
  AudioSrClear = getAudioSource(Clear);
  AudioSrSeven = getAudioSource(Seven);
  AudioSrWin = getAudioSource(Win);
  AudioSrFail = getAudioSource(Fail);
}

// Adds a new source on every call, so Init calls it once per sound. The object holds the source;
// the returned pointer is just a way to reach it.
platform::AudioSource* SoundController::getAudioSource(const platform::ClipAsset* clip) {
  // The source is created with no clip, so its creation step cannot start anything.
  auto& source = GetObject().AddComponent<platform::AudioSource>();
  source.clip = clip;
  source.playOnCreate = false;
  return &source;
}

// A value outside the enum gets the click channel, matching the fallback in ClipName. The result
// is null before Init.
platform::AudioSource* SoundController::GetClip(CLIP clip) const {
  switch (clip) {
    case CLIP::MAINMENU_MORNING: return AudioSrMenuMoning;
    case CLIP::MAINMENU_NIGHT: return AudioSrMenuNight;
    case CLIP::BACKGROUND_MORNING: return AudioSrBGMoning;
    case CLIP::BACKGROUND_NIGHT: return AudioSrBGNight;
    case CLIP::CLICK: return AudioSrClick;
    case CLIP::EAT: return AudioSrEat;
    case CLIP::COMBO: return AudioSrCombo;
    case CLIP::CLEAR: return AudioSrClear;
    case CLIP::SEVENT: return AudioSrSeven;
    case CLIP::WIN: return AudioSrWin;
    case CLIP::FAIL: return AudioSrFail;
  }
  return AudioSrClick;
}

void SoundController::Play(CLIP clip) {
  if (platform::AudioSource* source = GetClip(clip)) source->Play();
}

// Sets the loop flag explicitly, in either direction; the overload above leaves it alone.
void SoundController::Play(CLIP clip, bool loop) {
  if (platform::AudioSource* source = GetClip(clip)) {
    source->Play();
    source->SetLoop(loop);
  }
}

void SoundController::StopClip(CLIP clip) {
  if (platform::AudioSource* source = GetClip(clip)) source->Stop();
}

void SoundController::StopAll() {
  for (platform::AudioSource* source : ListAudio) source->Stop();
}

// Stops nothing despite sharing a name with the overload above: true mutes and false makes the
// channels audible again.
void SoundController::StopAll(bool mute) {
  for (platform::AudioSource* source : ListAudio) source->SetMute(mute);
}

void SoundController::Test() {
  if (AudioSrBGMoning) AudioSrBGMoning->Play();
}

// The array must follow CLIP order, not the order in Init, since the index is cast back to a CLIP:
// a match at index 5 is AudioSrEat and yields "EAT". Channels not yet created are skipped.
const char* SoundController::ClipNameOfVoice(int voice) const {
  const platform::AudioSource* channels[] = {AudioSrMenuMoning, AudioSrMenuNight, AudioSrBGMoning, AudioSrBGNight,
                                             AudioSrClick,      AudioSrEat,       AudioSrCombo,    AudioSrClear,
                                             AudioSrSeven,      AudioSrWin,       AudioSrFail};
  for (size_t i = 0; i < std::size(channels); ++i)
    if (channels[i] && channels[i]->Voice() == voice) return ClipName(static_cast<CLIP>(i));
  return nullptr;
}
