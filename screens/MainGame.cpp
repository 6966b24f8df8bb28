// The round's preparation, intro delay and countdown.
#include "screens/MainGame.h"

#include <string>

#include "audio/SoundController.h"
#include "board/BoardRules.h"
#include "board/GameControll.h"
#include "platform/core/Clock.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "services/Admanager2.h"
#include "state/GameData.h"
#include "state/GameStatics.h"

// Prepares a round in GameData and hands it to a GameControll added to the same object. OnCreate
// clears the counters and turns the bought boosts into base points and playing time; OnStart
// resets the round flags and launches the delay routine. Only when that routine sets started does
// OnUpdate begin the countdown, and notAdd keeps the handover from happening twice.
void MainGame::OnCreate() {
  GameData::Score = 0;
  GameData::NumKeo1 = 0;
  GameData::NumKeo2 = 0;
  GameData::AllLoadData();
  GameData::TypePlay = 2;
  GameData::BaseScore = 10;
  if (GameData::X2) {
    GameData::BaseScore = 20;
    // The boost is spent here; from now on BaseScore alone carries it, which is why BoostBadges
    // reads that value and not the flag.
    GameData::X2 = false;
  }
  // The extra seconds are folded into TimePlay before TimePlus is cleared; the other order would
  // lose them.
  GameData::TimePlay = GameData::TimeWithBoost(GameData::TimePlay, GameData::TimePlus);
  GameData::TimePlus = 0;
  GameData::MaxRow = BoardRules::kRows;
}

void MainGame::OnStart() {
  GameControll::isGameOver = false;
  GameControll::isPause = false;
  for (platform::ObjectRef* display : {&keo1, &keo2, &target})
    if (platform::Object* object = display->Get()) object->SetActive(false);
  if (platform::Object* label = platform::Runtime::Current().Find("txtStart")) {
    txtStart = label->GetComponent<platform::Text>();
    if (platform::Text* text = txtStart.Get()) text->text = "";
  }
  // A replay sets isrestart and so goes through the routine with no wait.
  StartRoutine(start(isrestart ? 0.0f : 1.45f));
  if (Admanager2* ads = Admanager2::instance.Get(); ads && ads->IsbannerAd) ads->ShowBanneAd();
}

platform::Routine MainGame::start(float delaySeconds) {
  co_await platform::WaitSeconds{delaySeconds};
  if (platform::Object* veil = panelGray.Get()) veil->SetActive(false);
  // Opens the gate in OnUpdate, so the countdown starts only after the veil is gone.
  started = true;
  bool night = SoundController::IsNightHour(platform::Clock::Local().hour);
  if (SoundController* sound = Sound())
    sound->Play(night ? SoundController::CLIP::BACKGROUND_NIGHT : SoundController::CLIP::BACKGROUND_MORNING, true);
}

void MainGame::OnUpdate() {
  if (!started || !notAdd) return;
  if (timer > 0) {
    timer -= platform::Time::DeltaTime();
    // The cast drops the fraction, so a timer starting at 4 reads 3, 2, 1 for about a second each.
    // The handover comes at 1 or below, and a 0 written on that step is blanked again further
    // down.
    if (platform::Text* text = txtStart.Get()) text->text = std::to_string(static_cast<int>(timer));
  }
  if (timer <= 1 && notAdd) {
    GameControll& controller = GetObject().AddComponent<GameControll>();
    controller.Target = target;
    controller.Keo1 = keo1;
    controller.Keo2 = keo2;
    controller.txtTimer = Timer;
    controller.txtScore = txtScore;
    controller.PanelGameOver = panelGameOver;
    controller.PanelPause = panelPause;
    if (platform::Text* text = txtStart.Get()) text->text = "";
    notAdd = false;
    SetEnabled(false);
  }
}
