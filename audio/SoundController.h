// The game's music and sound effects: one channel per sound, made once and reused, so a sound
// never overlaps itself. Everyone reaches the one live controller through Intance.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/world/AudioSource.h"
#include "state/GameStatics.h"

class SoundController : public platform::Component {
 public:
  enum class CLIP : int32_t {
    MAINMENU_MORNING = 0,
    MAINMENU_NIGHT = 1,
    BACKGROUND_MORNING = 2,
    BACKGROUND_NIGHT = 3,
    CLICK = 4,
    EAT = 5,
    COMBO = 6,
    CLEAR = 7,
    SEVENT = 8,
    WIN = 9,
    FAIL = 10,
  };
  // The name of a sound, as sound logs print it ("EAT"); "CLICK" for a value outside the table.
  static const char* ClipName(CLIP clip);

  GAME_STATIC(platform::Ref<SoundController>, Intance);

  // The time-of-day rule of the callers that start music: night from 19:00 to 05:59.
  static bool IsNightHour(int hour) { return hour < 6 || hour > 18; }

  const platform::ClipAsset* MainMenuMorning = nullptr;
  const platform::ClipAsset* MainMenuNight = nullptr;
  const platform::ClipAsset* BackGroundMorning = nullptr;
  const platform::ClipAsset* BackGroundNight = nullptr;
  const platform::ClipAsset* Click = nullptr;
  const platform::ClipAsset* Eat = nullptr;
  const platform::ClipAsset* Combo = nullptr;
  const platform::ClipAsset* Clear = nullptr;
  const platform::ClipAsset* Seven = nullptr;
  const platform::ClipAsset* Win = nullptr;
  const platform::ClipAsset* Fail = nullptr;

  void OnCreate() override;
  void OnStart() override;

  void Play(CLIP clip);
  void Play(CLIP clip, bool loop);
  void StopClip(CLIP clip);
  void StopAll();
  // Sets every channel's mute flag; muted channels keep playing silently.
  void StopAll(bool mute);
  void Test();

  // Which sound a device voice belongs to, for sound logs; nullptr if none.
  const char* ClipNameOfVoice(int voice) const;

 private:
  void Init();
  platform::AudioSource* getAudioSource(const platform::ClipAsset* clip);
  platform::AudioSource* GetClip(CLIP clip) const;

  platform::AudioSource* AudioSrMenuMoning = nullptr;
  platform::AudioSource* AudioSrMenuNight = nullptr;
  platform::AudioSource* AudioSrBGMoning = nullptr;
  platform::AudioSource* AudioSrBGNight = nullptr;
  platform::AudioSource* AudioSrClick = nullptr;
  platform::AudioSource* AudioSrEat = nullptr;
  platform::AudioSource* AudioSrCombo = nullptr;
  platform::AudioSource* AudioSrClear = nullptr;
  platform::AudioSource* AudioSrSeven = nullptr;
  platform::AudioSource* AudioSrWin = nullptr;
  platform::AudioSource* AudioSrFail = nullptr;
  std::vector<platform::AudioSource*> ListAudio;
};

// The live controller, or nullptr when there is none (tests without sound).
inline SoundController* Sound() { return SoundController::Intance.Get(); }
