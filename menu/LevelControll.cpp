// Choosing a level on the map.
#include "menu/LevelControll.h"

#include "audio/SoundController.h"
#include "platform/core/Object.h"
#include "platform/widgets/Widgets.h"

void LevelControll::OnCreate() {
  GetObject().name = "Level" + std::to_string(settings.Level);
  if (auto* button = GetObject().GetComponent<platform::Button>()) {
    platform::Ref<LevelControll> self(this);
    button->AddListener([self] { if (LevelControll* entry = self.Get()) entry->OnClick(); });
  }
}

void LevelControll::OnClick() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::CLICK);
  // The same copy into GameData (kind icons included) as every other start of a round makes.
  LevelTable::Choose(settings);
  if (platform::Object* shop = panelShop.Get()) shop->SetActive(true);
}
