// Pausing and resuming the round.
#include "screens/Pause.h"

#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

// Runs the pause panel, whose picture is full or empty according to GameControll::isPause. The
// resume button and the back key both end in Resume, which undoes the pause, while the menu button
// loads the map.
void Pause::OnCreate() {
  image = GetObject().GetComponent<platform::Image>();
  // The panel may have no image, so the cached pointer is checked before each use.
  if (image) image->SetFillAmount(0);
  if (platform::Button* button = resume.Get()) button->AddListener([this] { Resume(); });
  if (platform::Button* button = menu.Get()) button->AddListener([this] { Menu(); });
}

void Pause::OnUpdate() {
  if (image) image->SetFillAmount(GameControll::isPause ? 1.0f : 0.0f);
  // The flag is tested as well, so a back press does nothing here unless the round is paused.
  if (platform::Input::BackKeyWentDown() && GameControll::isPause) Resume();
}

void Pause::Resume() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::EAT);
  GameControll::isPause = false;
  GetObject().SetActive(false);
  platform::Time::SetTimeScale(1);
}

void Pause::Menu() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::EAT);
  platform::Runtime::Current().LoadScreen("Map");
}
