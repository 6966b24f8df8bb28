// Starting the round from the shop.
#include "menu/Shop.h"

#include "audio/SoundController.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/services/ScoreService.h"
#include "state/GameData.h"
#include "state/RoundStart.h"

// Hooks the play button to Play, which gives the immediate feedback and leaves the rest to the
// play routine. The listener looks the shop up through a Ref at each press instead of keeping a
// raw pointer.
void Shop::OnStart() {
  if (platform::Button* button = playButton.Get()) {
    platform::Ref<Shop> self(this);
    button->AddListener([self] { if (Shop* shop = self.Get()) shop->Play(); });
  }
}

void Shop::Play() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::CLICK);
  if (platform::Object* gray = panelGray.Get()) gray->SetActive(true);
  // The wait below is the score service's time to issue a ranked round; it never waits longer.
  platform::ScoreService::AskRound(GameData::Level);
  StartRoutine(play());
}

platform::Routine Shop::play() {
  co_await platform::WaitSeconds{1.4};
  if (auto ranked = platform::ScoreService::TakeRound(GameData::Level))
    RoundStart::SetPendingSeed(ranked->seed);
  if (SoundController* sound = Sound()) sound->StopAll();
  platform::Runtime::Current().LoadScreenInBackground("MainGame");
}
